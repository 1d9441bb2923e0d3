#pragma once

// Qt's raster painter spreads a fill of many spans, such as the antialiased rounded frame of a
// text box or a button, over the global thread pool, and starts the pool's threads at their
// first need: a window of many framed controls, shown first, waited for those starts. This
// starts every thread of the pool now, in the background. They stay while the painter reuses
// them and end after the pool's idle expiry (30 s), as they would have anyway.
void StartDrawingThreads();
