// A particle-system node: runs a particle emitter loaded from a property-list description and
// draws its particles with the description's texture and blending.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/base/Texture.h"
#include "engine/core/Node.h"
#include "engine/particles/ParticleEmitter.h"

namespace engine {

class ParticleSystem : public Node {
  public:
    // Throws AssetError naming the file (and the key) when the description or its texture is
    // missing or malformed.
    static std::unique_ptr<ParticleSystem> create(const std::string& file);
    // From a description already loaded; `name` stands for its file (the emitter's seed).
    static std::unique_ptr<ParticleSystem> create(const ParticleConfig& config,
                                                  const std::string& name);

    const ParticleEmitter& emitter() const { return *emitter_; }
    const std::string& file() const { return file_; }

    std::string_view kindName() const override { return "particles"; }
    std::string describe() const override { return file_; }
    void draw(DrawContext& ctx, const Affine& world, std::uint8_t opacity) const override;

  private:
    ParticleSystem() = default;
    std::string file_;
    std::optional<ParticleEmitter> emitter_;
    std::shared_ptr<const Texture> texture_;
};

}  // namespace engine
