#pragma once

class QApplication;

namespace common {

// Same look on every platform: the Fusion style (it draws buttons in their
// background colour), Qt's own texts in Russian, and metric-compatible
// stand-ins for the font families the windows name, when a system lacks them.
void setupApplication(QApplication &app);

} // namespace common
