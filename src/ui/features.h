// The window's features that live in files of their own (a panel, a dialog, the journal): each
// has one Install function that adds its entries to the window's menu button, the output box's
// menu and its shortcuts, and follows the window through its public hooks.
#pragma once

namespace orvane::ui {

class MainWindow;

// Installs every feature on `window`, once, at the end of its construction.
void InstallFeatures(MainWindow& window);

}  // namespace orvane::ui
