// The one place the asset tests compile stb_image (headers and pixels of built pictures).
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
