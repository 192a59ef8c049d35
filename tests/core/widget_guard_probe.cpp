// Compiled with the flags of a logic library; the build must refuse it.
#include <QtWidgets/QWidget>

int probe()
{
    return sizeof(QWidget);
}
