#pragma once

class QApplication;

namespace common {

// Same look on every platform: the Fusion style (it draws buttons in their
// background colour) and metric-compatible stand-ins for the font families
// the windows name, when a system lacks them.
void setupApplication(QApplication &app);

} // namespace common
