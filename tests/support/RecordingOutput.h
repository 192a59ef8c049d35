// The real PDF page output, keeping every job it was given so a test can read what was printed.
#pragma once

#include "printing/ui/QtPageOutput.h"

#include <QList>
#include <functional>

namespace velmora::test {

class RecordingOutput : public PageOutput
{
public:
    bool print(PageModule module, const PageJob& job, QString& error) override
    {
        jobs << job;
        const bool printed = m_pdf.print(module, job, error);
        if (afterPrint) afterPrint(job);
        return printed;
    }
    QList<PageJob> jobs;
    // Runs after each job, as if something happened elsewhere while the printer printed.
    std::function<void(const PageJob&)> afterPrint;

private:
    QtPageOutput m_pdf;
};

} // namespace velmora::test
