#pragma once

#include "QuizDocument.h"
#include "StudyCardModel.h"
#include "ViewModelBinding.h"

#include <QObject>
#include <QSet>

#include "LumoretViewModel.h"

// Study mode's cards: the loaded quiz without explanation questions, in play order, with the
// answer text, picture and clip of each, and the set of cards turned to their answer face.
class StudyDeck : public QObject
{
    Q_OBJECT
    Q_PROPERTY(LumoretViewModel *viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(bool hasQuiz READ hasQuiz NOTIFY cardsChanged)
    Q_PROPERTY(StudyCardModel *cards READ cards CONSTANT)
    Q_PROPERTY(bool flashcards READ flashcards NOTIFY flashcardsChanged)
    Q_PROPERTY(QStringList flippedKeys READ flippedKeys NOTIFY flippedChanged)

public:
    explicit StudyDeck(QObject *parent = nullptr);

    LumoretViewModel *viewModel() const { return m_vm.get(); }
    void setViewModel(LumoretViewModel *vm);

    bool hasQuiz() const;
    // Follows the loaded quiz; no rows without one.
    StudyCardModel *cards() { return &m_cards; }
    bool flashcards() const;
    QStringList flippedKeys() const;

    Q_INVOKABLE bool isFlipped(const QString &key) const { return m_flipped.contains(key); }
    Q_INVOKABLE void flipCard(const QString &key);
    // The card in row of cards (the flashcard page shown); nothing outside the rows.
    Q_INVOKABLE void flipCardAt(int row);
    // The flashcard a key moves to from page current of count: the arrows and Page Up/Down go one card
    // back or on, Home and End to the ends. -1 for any other key; stays within the deck.
    Q_INVOKABLE static int pageAfterKey(int key, int current, int count);

    // The questions study mode shows, without "explain" ones, in the order a run plays them (the maker's
    // "order" where the quiz holds one, else key order).
    static PlayList studySet(const LumoretData &data);

signals:
    void viewModelChanged();
    void cardsChanged();
    void flashcardsChanged();
    void flippedChanged();

private:
    QList<StudyCard> loadedCards() const;

    StudyCardModel m_cards;
    QSet<QString> m_flipped; // outlives quiz loads on purpose: the same key turns up turned again
    ViewModelBinding<LumoretViewModel> m_vm;
};
