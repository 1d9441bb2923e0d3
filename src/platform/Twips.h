#pragma once

// Places and sizes are given in twips. Fifteen twips make one device-independent pixel (96 dpi),
// so the toolkit's own scaling takes care of screens with a higher density.
constexpr int TwipsToPixels(int twips) { return (twips + 7) / 15; }
