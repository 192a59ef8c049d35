// The real PDF page output, keeping every job it was given so a test can read what was printed.
#pragma once

#include "printing/ui/QtPageOutput.h"

#include <QList>

namespace velmora::test {

class RecordingOutput : public PageOutput
{
public:
    bool print(PageModule module, const PageJob& job, QString& error) override
    {
        jobs << job;
        return m_pdf.print(module, job, error);
    }
    QList<PageJob> jobs;

private:
    QtPageOutput m_pdf;
};

} // namespace velmora::test
