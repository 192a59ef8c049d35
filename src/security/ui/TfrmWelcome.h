// The welcome window shown before the first login until it is told not to.
#pragma once

#include "security/LoginSettings.h"

#include <QDialog>

namespace velmora {

class TfrmWelcome : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmWelcome(LoginSettings& settings, QWidget* parent = nullptr);
};

} // namespace velmora
