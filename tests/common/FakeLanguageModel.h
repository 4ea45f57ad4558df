#pragma once

#include "LanguageModel.h"

#include <QList>
#include <QTimer>

// A language model in the test's own process, for screens that only need one to be there (or to be
// available, and to answer what the test scripts): no server, no health check over the network. Answers
// arrive later, as a real model's do. Tests of the HTTP client itself use FakeModelServer.
class FakeLanguageModel final : public LanguageModel
{
public:
    explicit FakeLanguageModel(Availability availability = Availability::Unavailable, QObject *parent = nullptr)
        : LanguageModel(parent), m_availability(availability)
    {
    }

    void setAvailability(Availability availability)
    {
        if (availability == m_availability)
            return;
        m_availability = availability;
        emit availabilityChanged();
        emit statusChanged();
    }
    // The answer to the next request; without one, a request gets a plain failure.
    void queueAnswer(const Result<QJsonObject> &answer) { m_answers.append(answer); }
    const QList<Request> &requests() const { return m_requests; }

    Availability availability() const override { return m_availability; }
    void checkHealth() override
    {
        QTimer::singleShot(0, this, [this] { emit healthChecked(); });
    }
    bool isChecking() const override { return false; }
    QUrl baseUrl() const override { return QUrl(); }
    void respond(const Request &request, QObject *context, Callback callback) override
    {
        m_requests.append(request);
        Result<QJsonObject> answer = unavailableFailure();
        if (isAvailable())
            answer = m_answers.isEmpty() ? Result<QJsonObject>(Failure{QStringLiteral("No answer was scripted.")})
                                         : m_answers.takeFirst();
        // Nobody is told without a context, nor once it is gone, as with a real model.
        if (context)
            QTimer::singleShot(0, context, [callback = std::move(callback), answer] { callback(answer); });
    }

private:
    Availability m_availability;
    QList<Result<QJsonObject>> m_answers;
    QList<Request> m_requests;
};
