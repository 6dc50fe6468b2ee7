/*
 * Plays a named desktop event sound through a libcanberra context that lives as long as the
 * object. When the context is missing or playing fails, it beeps instead, but only in a widget
 * application.
 */
#include "platform/canberra_alert_sound.h"

#include <QApplication>

#include <canberra.h>

namespace quorvel::host {

CanberraAlertSound::CanberraAlertSound(const char *eventId, const char *description)
    : m_eventId(eventId)
    , m_description(description)
{
    // A failed create leaves the pointer null, so play() and the destructor both skip the context.
    if (ca_context_create(&m_context) != CA_SUCCESS)
        m_context = nullptr;
    else
        ca_context_change_props(m_context, CA_PROP_APPLICATION_NAME, "Quorvel", nullptr);
}

CanberraAlertSound::~CanberraAlertSound()
{
    if (m_context)
        ca_context_destroy(m_context);
}

void CanberraAlertSound::play()
{
    if (m_context && ca_context_play(m_context, 0, CA_PROP_EVENT_ID, m_eventId, CA_PROP_EVENT_DESCRIPTION,
                                     m_description, nullptr) == CA_SUCCESS)
        return;
    // beep() needs a widget application; a console program has nothing to fall back to.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
}

} // namespace quorvel::host
