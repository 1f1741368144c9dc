#include "Pelorin/Platform/Linux/XcbInputIdleTime.h"

#include "Pelorin/Platform/Linux/XcbReply.h"

#include <xcb/screensaver.h>
#include <xcb/sync.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <utility>

XcbInputIdleTime::XcbInputIdleTime() : XcbInputIdleTime(XConnection::shared()) {}

XcbInputIdleTime::XcbInputIdleTime(XConnection* x) : m_x(x) {}

XcbInputIdleTime::~XcbInputIdleTime()
{
    QObject::disconnect(m_disconnected);
    destroyAlarm(m_alarm);
    destroyAlarm(m_answerAlarm);
}

std::optional<double> XcbInputIdleTime::seconds()
{
    if (!m_x || !m_x->isConnected())
        return std::nullopt;
    const double now = std::chrono::duration<double>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    if (m_lastAnswer) {
        const double age = now - m_lastAnswer->first;
        if (age >= 0 && (m_answerAlarm != 0 || age < answerStands))
            return m_lastAnswer->second + age;
    }
    xcb_connection_t* connection = m_x->connection();
    // xcb asks the server once and keeps the answer.
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection, &xcb_screensaver_id);
    if (!extension || !extension->present)
        return std::nullopt;
    // The alarm goes first: the server takes requests in order, so any input after the answer
    // is one the alarm hears.
    if (m_answerAlarm == 0 && prepareWatch())
        m_answerAlarm = createInputAlarm();
    const XcbReply<xcb_screensaver_query_info_reply_t> reply(xcb_screensaver_query_info_reply(
        connection, xcb_screensaver_query_info(connection, m_x->root()), nullptr));
    if (!reply) {
        destroyAlarm(m_answerAlarm);
        m_lastAnswer.reset();
        return std::nullopt;
    }
    const double idle = reply->ms_since_user_input / 1000.0;
    m_lastAnswer = std::pair(now, idle);
    return idle;
}

bool XcbInputIdleTime::watchForInput(std::function<void()> onInput)
{
    if (!prepareWatch())
        return false;
    destroyAlarm(m_alarm);
    m_alarm = createInputAlarm();
    m_x->flush();
    m_onInput = std::move(onInput);
    return true;
}

uint32_t XcbInputIdleTime::createInputAlarm()
{
    xcb_connection_t* connection = m_x->connection();
    const uint32_t alarm = xcb_generate_id(connection);
    // The idle time counts milliseconds and input sets it back to 0: the alarm fires when it is
    // at most 1 ms. With a delta of 0 a comparison alarm fires once and then rests.
    xcb_sync_create_alarm_value_list_t values{};
    values.counter = m_counter;
    values.valueType = XCB_SYNC_VALUETYPE_ABSOLUTE;
    values.value = xcb_sync_int64_t{0, 1};
    values.testType = XCB_SYNC_TESTTYPE_NEGATIVE_COMPARISON;
    values.delta = xcb_sync_int64_t{0, 0};
    values.events = 1;
    xcb_sync_create_alarm_aux(connection, alarm,
                              XCB_SYNC_CA_COUNTER | XCB_SYNC_CA_VALUE_TYPE | XCB_SYNC_CA_VALUE
                                  | XCB_SYNC_CA_TEST_TYPE | XCB_SYNC_CA_DELTA | XCB_SYNC_CA_EVENTS,
                              &values);
    return alarm;
}

bool XcbInputIdleTime::prepareWatch()
{
    if (!m_x || !m_x->isConnected())
        return false;
    if (m_prepared)
        return m_counter != 0;
    m_prepared = true;
    xcb_connection_t* connection = m_x->connection();
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_sync_id);
    if (!extension || !extension->present)
        return false;
    // The server speaks SYNC to a client only after it said which version it knows.
    const XcbReply<xcb_sync_initialize_reply_t> version(xcb_sync_initialize_reply(
        connection, xcb_sync_initialize(connection, XCB_SYNC_MAJOR_VERSION, XCB_SYNC_MINOR_VERSION),
        nullptr));
    if (!version)
        return false;
    const XcbReply<xcb_sync_list_system_counters_reply_t> counters(
        xcb_sync_list_system_counters_reply(connection, xcb_sync_list_system_counters(connection),
                                            nullptr));
    if (!counters)
        return false;
    // Read by hand: on the wire a counter's name follows its 14 bytes of fields, where xcb's
    // accessors look for it after the 16 bytes of the padded struct. Each entry is padded to 4.
    const auto* entry = reinterpret_cast<const uint8_t*>(counters.get() + 1);
    const uint8_t* const end = entry + std::size_t(counters->length) * 4;
    constexpr std::size_t fields = 14;
    for (uint32_t i = 0; i < counters->counters_len && end - entry >= std::ptrdiff_t(fields); ++i) {
        uint32_t counter = 0;
        uint16_t nameLength = 0;
        std::memcpy(&counter, entry, sizeof counter);
        std::memcpy(&nameLength, entry + 12, sizeof nameLength);
        if (end - entry < std::ptrdiff_t(fields + nameLength))
            break;
        if (QByteArray::fromRawData(reinterpret_cast<const char*>(entry + fields), nameLength)
            == "IDLETIME") {
            m_counter = counter;
            break;
        }
        entry += (fields + nameLength + 3) & ~std::size_t(3);
    }
    if (m_counter == 0)
        return false;

    m_disconnected = QObject::connect(m_x, &XConnection::disconnected, [this] {
        m_alarm = 0;
        m_answerAlarm = 0;
        m_lastAnswer.reset();
        if (auto onInput = std::exchange(m_onInput, {}))
            onInput();
    });
    m_alarmNotify = extension->first_event + XCB_SYNC_ALARM_NOTIFY;
    m_events = m_x->watchAllEvents([this](const xcb_generic_event_t* event) {
        if ((event->response_type & 0x7f) != m_alarmNotify)
            return;
        const auto* notify = reinterpret_cast<const xcb_sync_alarm_notify_event_t*>(event);
        if (notify->alarm == 0 || (notify->alarm != m_alarm && notify->alarm != m_answerAlarm))
            return;
        // The input set the time back.
        m_lastAnswer.reset();
        if (notify->alarm == m_answerAlarm) {
            destroyAlarm(m_answerAlarm);
            return;
        }
        destroyAlarm(m_alarm);
        if (auto onInput = std::exchange(m_onInput, {}))
            onInput();
    });
    return true;
}

void XcbInputIdleTime::destroyAlarm(uint32_t& alarm)
{
    if (alarm == 0)
        return;
    if (m_x && m_x->isConnected()) {
        xcb_sync_destroy_alarm(m_x->connection(), alarm);
        m_x->flush();
    }
    alarm = 0;
}
