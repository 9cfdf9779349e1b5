// Figures that more than one family draws: the cone and its creams, tubs, sticks, coins, the
// machines, customers. Each draws in y-up coordinates around (0, 0), the point where the game
// places the picture, at the size the pack uses at scale 1.
#pragma once

#include <cairo.h>

namespace gen {

// Creams and sticks (Creams.cpp). Cream and colour numbers are 1..3, as the game counts them.
void drawCone(cairo_t* cr);
void drawLowerCream(cairo_t* cr, int kind);
void drawUpperCream(cairo_t* cr, int kind);
void drawTub(cairo_t* cr, int kind);
void drawStick(cairo_t* cr, int colour);  // 0: plain

// The pastel sunburst behind the machine choice and the instruction page, in design space
// (y 0..768) from x0 to x1 (Scenery.cpp).
void drawSweetBackdrop(cairo_t* cr, double x0, double x1);

// Small pictures (Hud.cpp, Scenery.cpp for the dustbin).
void drawCoin(cairo_t* cr, double radius);
void drawDustbin(cairo_t* cr);

// Machines (Machine.cpp). The eye states are 1 open, 2 half, 3 closed.
void drawMachineEyes(cairo_t* cr, int state, double lookX = 0);
void drawIceCreamMachine(cairo_t* cr);
void drawCandyMachine(cairo_t* cr);

// Customers (Customers.cpp): bodies 1 (the counter's guest) and 2 (the title screen's
// guest); faces 1..5 are the animation frames.
void drawCustomerBody(cairo_t* cr, int who);
void drawCustomerFace(cairo_t* cr, int expression, bool lashes);

}  // namespace gen
