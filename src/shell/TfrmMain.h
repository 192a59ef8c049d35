// The main window: menus, tool bar and the work area every other window docks into.
#pragma once

#include <QMainWindow>
#include <functional>

class QStackedWidget;
class QLabel;
class QMenu;

namespace velmora {

class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);

    // Shows w in the work area (it becomes the current child; the previous one stays loaded).
    void ShowChildWindow(QWidget* w);
    QWidget* currentChild() const;

    QMenu* fileMenu() const { return m_file; }
    QMenu* configurationMenu() const { return m_configuration; }
    QMenu* helpMenu() const { return m_help; }

    void setHeaderText(const QString& text);
    void setStatusText(int panel, const QString& text);

    // Log off runs the login again through this.
    void setLogOffHandler(std::function<void()> h) { m_logOff = std::move(h); }

    void bringToFront();

private:
    QStackedWidget* m_work;
    QLabel* m_header;
    QList<QLabel*> m_panels;
    QMenu* m_file;
    QMenu* m_configuration;
    QMenu* m_help;
    std::function<void()> m_logOff;
};

} // namespace velmora
