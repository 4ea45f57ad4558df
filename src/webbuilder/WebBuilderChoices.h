/*
 * Declares the holder of six choice models that follow one options object; the models are created
 * once with the holder, and their marks are renewed together.
 */
#pragma once

#include "WebBuilderChoiceModel.h"

#include <QObject>

class WebBuilderOptions;

// The fixed choices of the Theme, Style and Play panels, each marking the one the options hold; they
// follow every change of the options.
class WebBuilderChoices : public QObject
{
    Q_OBJECT
    Q_PROPERTY(WebBuilderChoiceModel *presets READ presets CONSTANT)
    Q_PROPERTY(WebBuilderChoiceModel *swatches READ swatches CONSTANT)
    Q_PROPERTY(WebBuilderChoiceModel *fonts READ fonts CONSTANT)
    Q_PROPERTY(WebBuilderChoiceModel *corners READ corners CONSTANT)
    Q_PROPERTY(WebBuilderChoiceModel *playOptions READ playOptions CONSTANT)
    Q_PROPERTY(WebBuilderChoiceModel *timers READ timers CONSTANT)

public:
    // Keeps referring to opts after construction, so opts must stay alive as long as the models
    // are refreshed.
    explicit WebBuilderChoices(const WebBuilderOptions &opts, QObject *parent = nullptr);

    WebBuilderChoiceModel *presets() const { return m_presets; }
    WebBuilderChoiceModel *swatches() const { return m_swatches; }
    WebBuilderChoiceModel *fonts() const { return m_fonts; }
    WebBuilderChoiceModel *corners() const { return m_corners; }
    WebBuilderChoiceModel *playOptions() const { return m_playOptions; }
    WebBuilderChoiceModel *timers() const { return m_timers; }

private:
    // Re-tests all six models, since the options' general change signal does not say which option
    // changed.
    void refreshSelections();

    // All six are children of this object, which deletes them; the pointers are never reassigned,
    // so the properties can be CONSTANT.
    WebBuilderChoiceModel *m_presets;
    WebBuilderChoiceModel *m_swatches;
    WebBuilderChoiceModel *m_fonts;
    WebBuilderChoiceModel *m_corners;
    WebBuilderChoiceModel *m_playOptions;
    WebBuilderChoiceModel *m_timers;
};
