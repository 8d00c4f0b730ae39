// Viewport navigation, picking and the scene options.
#include "app/Unit1.h"

void TForm1::ConnectViewport() {}
