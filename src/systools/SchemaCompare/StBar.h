#pragma once

#include <QString>
#include <QWidget>

class FolderSizeWatch;
class QFrame;
class QLabel;
class QStatusBar;
class QTimer;

// The main window's status bar: the work folder and its size, refreshed every three seconds. The
// folder is measured again only when something in it changed, so the bar costs next to nothing
// while the program waits for the user.
class StBar : public QWidget {
    Q_OBJECT
public:
    explicit StBar(QWidget* parent = nullptr);

    // Starts the refresh every 3000 milliseconds.
    void Enable();
    // Shows the folder and its size now.
    void Update();

private:
    QFrame* Frame1;
    QStatusBar* StatusBar1;
    QLabel* panelOne;
    QLabel* panelTwo;
    QTimer* Timer1;
    QString folder_;
    FolderSizeWatch* size_;
};
