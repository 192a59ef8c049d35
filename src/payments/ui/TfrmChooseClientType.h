// "Choose Client Type": the client types as buttons, the current one marked.
#pragma once

#include "payments/ClientTypes.h"

#include <QDialog>
#include <optional>

class QButtonGroup;

namespace velmora {

class TfrmChooseClientType : public QDialog
{
    Q_OBJECT
public:
    // With a touch screen a single tap chooses.
    TfrmChooseClientType(const QList<ClientTypeRow>& types, int currentId, bool touchScreen,
                         QWidget* parent = nullptr);
    // The marked type's key; none when no type is marked.
    std::optional<int> chosenId() const;

private:
    QList<ClientTypeRow> m_types;
    QButtonGroup* m_group;
};

// Shows the window; the chosen type's key, none when cancelled or there is no type.
std::optional<int> ChooseClientType(const QList<ClientTypeRow>& types, int currentId, bool touchScreen,
                                    QWidget* parent = nullptr);

} // namespace velmora
