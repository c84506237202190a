// The window's features that live in files of their own (analysis, journal, dialogs): each has
// an Install function, called once from here, that adds its menu entries, output-box menu
// entries and chartMade handlers through MainWindow's public interface.
#pragma once

namespace orvane::ui {

class MainWindow;

// Called once, at the end of the window's construction.
void InstallFeatures(MainWindow& window);

}  // namespace orvane::ui
