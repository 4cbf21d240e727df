// The stb_vorbis decoder, compiled once for the sound tests.
#include <stb/stb_vorbis.h>
