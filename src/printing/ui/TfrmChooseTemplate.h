// "Choose Template": the templates of one type as buttons under a caption; "Choose" takes the
// marked one, and with a touch screen a single tap chooses.
#pragma once

#include "printing/TemplateStore.h"

#include <QDialog>

class QButtonGroup;
class QLabel;

namespace velmora {

class TfrmChooseTemplate : public QDialog
{
    Q_OBJECT
public:
    TfrmChooseTemplate(const QString& caption, const QList<TemplateRow>& rows, int preselectedId,
                       bool touchScreen, QWidget* parent = nullptr);
    // The index of the marked template, -1 when none.
    int chosenIndex() const;

private:
    QButtonGroup* m_group;
};

// A picker for ChooseTemplate that shows this window.
TemplatePicker DialogTemplatePicker(QWidget* parent);

} // namespace velmora
