// Order dialogs answered from queues, for engine tests without windows.
#pragma once

#include "orders/LineModifiers.h"
#include "orders/OrderDialogs.h"

#include <QList>
#include <QTest>
#include <functional>

namespace velmora::test {

// Each override records its call, runs whileOpen if it is set, then takes the front of its answer
// queue. An empty queue answers nullopt, like Cancel, except in askItemQty, which fails the test.
// chooseItem never runs whileOpen.
class FakeOrderDialogs : public OrderDialogs
{
public:
    QList<std::optional<double>> qtyAnswers;
    QList<std::optional<double>> priceAnswers;
    QList<std::optional<int>> itemAnswers;
    QList<std::optional<WorkerRow>> workerAnswers;
    // Lets a test pick or drop modifiers in the open session. When it is unset, chooseModifiers
    // only counts the call.
    std::function<void(ModifierSession&)> onModifiers;
    // Runs while a dialog is open, before it answers (another workstation acts meanwhile).
    std::function<void()> whileOpen;

    int qtyAsked = 0;
    // Requests are kept in call order, so a test can check what the engine offered, for example
    // priceRequests.first().initialText.
    QList<LinePriceRequest> priceRequests;
    QList<WorkerRequest> workerRequests;
    QStringList chooserTexts;
    int modifierDialogs = 0;

    std::optional<double> askItemQty(const ItemQtyRequest&) override
    {
        ++qtyAsked;
        if (whileOpen) whileOpen();
        // A quantity dialog with no queued answer is a test failure, not a silent cancel. It still
        // returns nullopt so the engine can carry on.
        if (qtyAnswers.isEmpty()) {
            QTest::qFail("unexpected quantity dialog", __FILE__, __LINE__);
            return std::nullopt;
        }
        return qtyAnswers.takeFirst();
    }
    void chooseModifiers(ModifierSession& session, bool) override
    {
        ++modifierDialogs;
        if (whileOpen) whileOpen();
        if (onModifiers) onModifiers(session);
    }
    std::optional<WorkerRow> chooseWorker(const WorkerRequest& request) override
    {
        workerRequests << request;
        if (whileOpen) whileOpen();
        return workerAnswers.isEmpty() ? std::nullopt : workerAnswers.takeFirst();
    }
    std::optional<double> askLinePrice(const LinePriceRequest& request) override
    {
        priceRequests << request;
        if (whileOpen) whileOpen();
        return priceAnswers.isEmpty() ? std::nullopt : priceAnswers.takeFirst();
    }
    std::optional<int> chooseItem(const QString& text, ChooserMode) override
    {
        chooserTexts << text;
        return itemAnswers.isEmpty() ? std::nullopt : itemAnswers.takeFirst();
    }
};

} // namespace velmora::test
