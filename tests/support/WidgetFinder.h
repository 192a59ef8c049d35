// Finding a window's widgets by object name in tests, and pressing its buttons.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace velmora::test {

// The child of w named name; a missing widget ends the test run at once.
template <typename T> T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c) qFatal("no widget %s", name);
    return c;
}

template <typename T> T* child(QWidget& w, const char* name)
{
    return child<T>(&w, name);
}

// Clicks the enabled button named button; a disabled one fails the test.
inline void click(QWidget* w, const char* button)
{
    QPushButton* b = child<QPushButton>(w, button);
    QVERIFY2(b->isEnabled(), button);
    QTest::mouseClick(b, Qt::LeftButton);
}
inline void click(QWidget& w, const char* button)
{
    click(&w, button);
}

// Replaces the text of the line edit named field with text, typed key by key.
inline void type(QWidget* w, const char* field, const QString& text)
{
    auto* e = child<QLineEdit>(w, field);
    e->selectAll();
    QTest::keyClicks(e, text);
}

// Shows w as the active window, as the window a user works in (focus and shortcuts need it).
inline void showActive(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// Enter in a cell's editor: the view takes the text in on its next turn of the event loop.
inline void enterInCell()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Runs fn on the modal window of that name as soon as it is up; the caller then opens it.
inline void onModal(const QString& name, std::function<void(QWidget*)> fn, int triesLeft = 200)
{
    QTimer::singleShot(20, [=] {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->objectName() == name)
            fn(w);
        else if (triesLeft > 0)
            onModal(name, fn, triesLeft - 1);
    });
}

} // namespace velmora::test
