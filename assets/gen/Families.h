// Every painter of the pack, grouped by the file that holds it. Painters.cpp binds them to the
// names the manifest uses; each takes the canvas and the manifest row's variant number.
#pragma once

#include "assets/gen/Canvas.h"

namespace gen {

// Scenery.cpp: shop backgrounds (variant 0 title screen, 1..4 serving days), the machine
// choice background, the veil, the counters and the dustbin.
void paintShop(Canvas& c, int variant);
void paintChooseBackground(Canvas& c, int variant);
void paintVeil(Canvas& c, int variant);
void paintServingCounter(Canvas& c, int variant);
void paintTitleCounter(Canvas& c, int variant);
void paintDustbin(Canvas& c, int variant);

// Machine.cpp: the two serving machines, the eye frames (1 open, 2 half, 3 closed) and the
// title screen's machine frames (1 still, 2, 3 and 5 animated).
void paintIceCreamMachine(Canvas& c, int variant);
void paintCandyMachine(Canvas& c, int variant);
void paintMachineEye(Canvas& c, int state);
void paintTitleMachine(Canvas& c, int frame);

// Customers.cpp: bodies (1 counter guest, 2 title guest), faces 1..5, the title guest's
// blinking heart bubble.
void paintCustomerBody(Canvas& c, int who);
void paintCustomerFace(Canvas& c, int expression);
void paintTitleGuestFace(Canvas& c, int expression);
void paintHeartBubble(Canvas& c, int variant);

// Creams.cpp
void paintCone(Canvas& c, int variant);
void paintLowerCream(Canvas& c, int kind);
void paintUpperCream(Canvas& c, int kind);
void paintTub(Canvas& c, int kind);
void paintStick(Canvas& c, int colour);

// Hud.cpp: HUD badges, the patience meter, coins, hotspots, the demo arrow.
void paintScoreBadge(Canvas& c, int variant);
void paintCoinBadge(Canvas& c, int variant);
void paintClockBadge(Canvas& c, int variant);
void paintTargetBadge(Canvas& c, int variant);
void paintMeterFrame(Canvas& c, int variant);
void paintMeterBar(Canvas& c, int variant);
void paintCoin(Canvas& c, int variant);
void paintCoinPile(Canvas& c, int variant);
void paintHotspot(Canvas& c, int variant);
void paintArrow(Canvas& c, int variant);

// Particles.cpp: white particle textures (1 sparkle, 2 glitter, 3 star); the emitters tint them.
void paintParticle(Canvas& c, int shape);

// Buttons.cpp: word buttons (variant picks the word and colour), the sound button (1 on,
// 0 off) and the two promotion icons.
void paintWordButton(Canvas& c, int variant);
void paintSoundButton(Canvas& c, int on);
void paintPauseButton(Canvas& c, int variant);
void paintPromoIcon(Canvas& c, int variant);

// Panels.cpp: end-of-day panels (1 completed, 2 game over), info signs (1 cone, 2 stick),
// order bubbles 1..3.
void paintAlertPanel(Canvas& c, int variant);
void paintPausePanel(Canvas& c, int variant);
void paintInfoSign(Canvas& c, int variant);
void paintOrderBubble(Canvas& c, int variant);

// Instruction.cpp: the how-to-play page.
void paintInstructionPage(Canvas& c, int variant);

// Cards.cpp: machine cards 1..3 and the machine choice title.
void paintMachineCard(Canvas& c, int card);
void paintChooseTitle(Canvas& c, int variant);

// Signs.cpp: the game title and the day signs (variant = day 1..30).
void paintGameTitle(Canvas& c, int variant);
void paintDaySign(Canvas& c, int day);

}  // namespace gen
