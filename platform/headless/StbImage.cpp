// The one place in the engine that compiles the stb image reader. It decodes every image at
// each content load, so it is built optimised and, in a sanitizer build, uninstrumented: the
// bundled game's art would otherwise make each test that loads it take seconds.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
