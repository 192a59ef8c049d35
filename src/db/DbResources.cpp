// Resources in a static library must be initialised by hand.
#include <QtGlobal>

static void initDbResources()
{
    Q_INIT_RESOURCE(db);
}

namespace velmora {
void EnsureDbResources()
{
    static const bool done = (initDbResources(), true);
    (void)done;
}
} // namespace velmora
