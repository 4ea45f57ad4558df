#pragma once

#include "ProgressKeys.h"
#include "Result.h"
#include "StatsStore.h"

#include <QByteArray>

#include <optional>

// Per-question statistics and the attempt log, two JSON blobs in the standard preferences store. Every
// call reads the stored blob; what it decodes to (and each tally's and record's encoding) is kept in memory
// for as long as the stored bytes are the ones last decoded or written here, so an answer does not decode and
// encode the whole map and log again. A value written to either key by anyone else is decoded afresh. What is
// kept stands for the preferences' bytes, so every instance shares it. decodeInBackground() does that decoding
// on a worker thread, so an answer need not wait for it on the GUI thread.
class QuizStatsStore final : public StatsStore
{
    Q_OBJECT

public:
    using StatsStore::StatsStore;

    static constexpr const char *StatsKey = ProgressKeys::QuestionStats;
    static constexpr const char *AttemptLogKey = ProgressKeys::AttemptLog;
    static constexpr int LogDays = 30;
    static constexpr qsizetype LogLimit = 2000;

    // deck + "||" + questionKey.
    static QString statKey(const QString &deck, const QString &questionKey);

    // Missing or undecodable blobs read as empty.
    QMap<QString, QuizStatEntry> loadStats() const override;
    QList<QuizAttemptRecord> loadAttemptLog() const override;

    // Counts the answer in the tallies and appends it to the log (which then keeps only the last 30
    // days and at most 2000 records). During a background decoding the answer waits in memory, in order,
    // and is counted as soon as the decoding ends, before any read, or by a flush or quit, which wait. A stored blob that can't be read is kept under another key
    // ("<key>.unreadable", numbered when taken) before the fresh one replaces it.
    void recordAttempt(const QString &deck, const QString &questionKey, const QString &prompt,
                       const QStringList &type, bool isCorrect) override;

    // The log's records dated on or after the calendar day `days` days before now, in stored order.
    QList<QuizAttemptRecord> recentAttempts(int days) const override;

    // Decodes both stored blobs on a worker thread now, and again whenever a value this process did not
    // record here lands under either key (another process's save), so that the next answer splices its
    // tally into what is kept. Reading meanwhile waits for that decoding instead of doing it
    // again; an answer does not wait for it. Call on the preferences' thread.
    void decodeInBackground();
    // Whether both stored blobs are decoded and ready for an answer, once any background decoding is done.
    bool decodedInMemory() const;

    // Decoders of the two blobs (nullopt: not this format, read as empty) and their encoders, which say
    // which tally or record can't be written.
    static std::optional<QMap<QString, QuizStatEntry>> decodeStats(const QByteArray &bytes);
    static std::optional<QList<QuizAttemptRecord>> decodeAttemptLog(const QByteArray &bytes);
    static Result<QByteArray> encodeStats(const QMap<QString, QuizStatEntry> &stats);
    static Result<QByteArray> encodeAttemptLog(const QList<QuizAttemptRecord> &log);
};
