#pragma once

// Lets screen readers read every SurfaceWidget as the widget says: its role and name, its rows
// as list items, and a clickable one as a button they can press. Safe to call more than once.
void InstallSurfaceAccessibility();
