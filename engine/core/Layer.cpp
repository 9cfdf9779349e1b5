/*
 * Sizes a new layer or scene to the director's window, so an engine must exist first.
 */
#include "engine/core/Layer.h"

#include "engine/core/Director.h"
#include "engine/core/Engine.h"

namespace engine {

Layer::Layer() {
    setContentSize(Engine::current().director().winSize());
}

bool Layer::init() {
    return true;
}

Scene::Scene() {
    setContentSize(Engine::current().director().winSize());
}

}  // namespace engine
