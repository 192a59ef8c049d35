// Finding a window's widgets by object name in tests, and pressing its buttons.
#pragma once

#include <QPushButton>
#include <QTest>

namespace velmora::test {

// The child of w named name; a missing widget ends the test run at once.
template <typename T> T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c) qFatal("no widget %s", name);
    return c;
}

// Clicks the enabled button named button; a disabled one fails the test.
inline void click(QWidget* w, const char* button)
{
    QPushButton* b = child<QPushButton>(w, button);
    QVERIFY2(b->isEnabled(), button);
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace velmora::test
