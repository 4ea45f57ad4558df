// What scripts/check-error-text must name (the lines marked "fault") and must leave alone. Never built.

Result<void> glued(const Result<void> &saved, const Result<QString> &path, const Json::Reader &reader)
{
    alert(QStringLiteral("Couldn't save: ") + saved.error()); // fault
    alert(saved.error() + u'.'); // fault
    alert(QString(notSaved + u' ' + path.error())); // fault
    alert(MessageText::oneLine(QString(tr("Couldn't receive the quiz: ") + saved.error()))); // fault
    QString text;
    text += saved.error(); // fault
    alert(tr("Couldn't save the exams: %1.").arg(saved.error())); // fault
    alert(tr("“%1” can’t be hosted. %2").arg(name, path.error())); // fault
    alert(QStringLiteral("questions[%1]: %2")
              .arg(i)
              .arg(path.error())); // fault
    alert(QStringLiteral("The link couldn't be saved: ") // a sentence on two lines
          + saved.failure().message); // fault
    alert(saved.error().left(40)); // fault
    alert(path.error().mid(3)); // fault
    alert(tr("The recording could not be opened: %1").arg(MessageText::oneLine(saved.error(), 120))); // fault
    return {};
}

Result<void> shownAsTheyAre(const Result<void> &saved, const Result<QString> &path, QFile &file)
{
    alert(saved.error());
    setStatus(path.error());
    m_error = saved.failure().message;
    if (!saved)
        return saved.failure();
    alert(QStringLiteral("%1").arg(saved.error()));
    // A sentence of our own around the system's words: Qt's errorString is no failure of ours.
    alert(tr("Could not save “%1”: %2.").arg(name, file.errorString()));
    Diagnostics::print(Diagnostics::planner(), QStringLiteral("Planner: could not save:"), saved.error());
    Diagnostics::print(Diagnostics::app(), QStringLiteral("Lumoret: ignored %1: %2").arg(what, path.error()));
    lines.append(QStringLiteral("ClassKit: FAILED for %1 | %2").arg(name, path.error())); // a log line
    qWarning() << "write failed:" + saved.error();
    const bool same = saved.error() == path.error();
    alert(saved.error().isEmpty() ? tr("Saved.") : saved.error());
    ++count; // "+ saved.error()" inside a comment is no fault
    const QString quoted = "+ saved.error()"; // nor inside a string
    return {};
}
