#include "Pelorin/UI/Dock/VerdictChipModel.h"

#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/UI/Dock/AppButtonMenuModel.h"

#include <QCursor>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

using Row = VerdictChipModel::Row;

Row row(Row::Kind kind, const QString& title, const QString& symbol = {},
        std::optional<QString> modeID = std::nullopt, bool isCurrent = false)
{
    return Row{kind, title, symbol, std::move(modeID), isCurrent};
}

} // namespace

VerdictChipModel::VerdictChipModel(QObject* parent) : QObject(parent) {}

VerdictChipModel::~VerdictChipModel()
{
    if (m_menu) {
        m_menu->hide();
        m_menu->deleteLater();
    }
}

void VerdictChipModel::setDock(DockViewModel* dock)
{
    if (dock == m_dock)
        return;
    if (m_dock) {
        m_dock->disconnect(this);
        m_dock->parts().classifier.disconnect(this);
        m_dock->parts().engine.disconnect(this);
    }
    m_dock = dock;
    if (dock) {
        const DockParts& parts = dock->parts();
        connect(&parts.classifier, &Classifier::frontChanged, this, &VerdictChipModel::refresh);
        connect(&parts.engine, &ModeEngine::currentChanged, this, &VerdictChipModel::refresh);
        connect(&parts.engine, &ModeEngine::modesChanged, this, &VerdictChipModel::refresh);
        connect(dock, &DockViewModel::darkChanged, this, &VerdictChipModel::changed);
    }
    refresh();
    Q_EMIT dockChanged();
}

void VerdictChipModel::refresh()
{
    m_label = {};
    if (m_dock) {
        const auto& front = m_dock->parts().classifier.front();
        if (front && front->verdict)
            m_label = label(*front->verdict, m_dock->parts().engine);
    }
    Q_EMIT changed();
}

QString VerdictChipModel::form() const
{
    if (!m_dock)
        return QStringLiteral("none");
    const auto& front = m_dock->parts().classifier.front();
    if (!front)
        return QStringLiteral("none");
    if (!front->verdict)
        return QStringLiteral("classifying");
    return front->verdict->source == Classifier::Verdict::Source::rule ? QStringLiteral("label")
                                                                       : QStringLiteral("menu");
}

QString VerdictChipModel::what() const
{
    if (!m_dock)
        return {};
    const auto& front = m_dock->parts().classifier.front();
    return front && front->verdict ? front->verdict->what : QString();
}

QColor VerdictChipModel::primary() const
{
    return m_dock && m_dock->dark() ? QColor(Qt::white) : QColor(Qt::black);
}

QColor VerdictChipModel::secondary() const
{
    QColor color = primary();
    color.setAlphaF(0.55f);
    return color;
}

QColor VerdictChipModel::color() const
{
    return m_label.tint.value_or(secondary());
}

QColor VerdictChipModel::textColor() const
{
    return m_label.tint.value_or(primary());
}

QString VerdictChipModel::sideToolTip() const
{
    return m_label.text + QStringLiteral(" · ") + what();
}

VerdictChipModel::Label VerdictChipModel::label(const Classifier::Verdict& verdict,
                                                const ModeEngine& engine)
{
    const std::optional<Mode> mode =
        verdict.modeID ? engine.modeWithID(*verdict.modeID) : std::nullopt;
    if (!mode)
        return {QStringLiteral("circle.dashed"), QStringLiteral("No mode"), std::nullopt};
    if (verdict.certainty != Classifier::Verdict::Certainty::certain)
        return {QStringLiteral("questionmark.circle"), mode->name + QLatin1Char('?'), std::nullopt};
    if (mode->id == engine.current().id)
        return {QStringLiteral("checkmark.circle.fill"), QLatin1String("Fits ") + mode->name,
                mode->tint.color()};
    return {mode->symbol, mode->name, mode->tint.color()};
}

double VerdictChipModel::contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& color) {
        const auto channel = [](double value) {
            return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF())
            + 0.0722 * channel(color.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor VerdictChipModel::readable(const QColor& ink, const QColor& ground)
{
    constexpr double least = 4.5;
    QColor color = ink.toHsl();
    color.setAlphaF(1);
    const bool darken = contrast(ground, Qt::black) >= contrast(ground, Qt::white);
    float hue = 0, saturation = 0, lightness = 0;
    color.getHslF(&hue, &saturation, &lightness);
    for (int step = 0; step < 100 && contrast(color, ground) < least; ++step) {
        lightness = std::clamp(lightness + (darken ? -0.01f : 0.01f), 0.0f, 1.0f);
        color.setHslF(hue, saturation, lightness);
    }
    return color.toRgb();
}

QString VerdictChipModel::displayName(const Classifier::Subject& subject)
{
    return subject.kind == Classifier::Subject::Kind::app ? subject.name : subject.host;
}

QList<Row> VerdictChipModel::corrections(const Classifier::Subject& subject,
                                         const ModeEngine& engine)
{
    const Mode& current = engine.current();
    QList<Row> rows{
        row(Row::Kind::title, displayName(subject)),
        row(Row::Kind::button, QLatin1String("This fits ") + current.name,
            QStringLiteral("checkmark"), current.id, true),
    };
    for (const Mode& mode : engine.modes()) {
        if (mode.id != current.id)
            rows.append(row(Row::Kind::button, QLatin1String("This is ") + mode.name, mode.symbol,
                            mode.id));
    }
    rows.append(row(Row::Kind::separator, {}));
    rows.append(row(Row::Kind::button, QStringLiteral("Fits no mode")));
    return rows;
}

QList<Row> VerdictChipModel::rows() const
{
    if (!m_dock)
        return {};
    const auto& front = m_dock->parts().classifier.front();
    if (!front)
        return {};
    return corrections(front->subject, m_dock->parts().engine);
}

void VerdictChipModel::correct(const Row& row)
{
    if (!m_dock || row.kind != Row::Kind::button || !m_dock->parts().correctFront)
        return;
    const std::optional<QString> modeID =
        row.isCurrent ? std::optional<QString>(m_dock->parts().engine.current().id) : row.modeID;
    m_dock->parts().correctFront(modeID);
}

void VerdictChipModel::choose(int index)
{
    const QList<Row> all = rows();
    if (index >= 0 && index < all.size())
        correct(all.at(index));
}

void VerdictChipModel::popup()
{
    if (m_menu) {
        m_menu->dismiss();
        m_menu->deleteLater();
    }
    const QList<Row> all = rows();
    if (all.isEmpty())
        return;
    auto* menu = new PopupMenu;
    connect(menu, &PopupMenu::aboutToHide, menu, &QObject::deleteLater);
    m_menu = menu;
    QList<PopupMenuRow> shown;
    for (const Row& entry : all) {
        PopupMenuRow row;
        switch (entry.kind) {
        case Row::Kind::separator:
            row.kind = PopupMenuRow::Kind::separator;
            break;
        case Row::Kind::title:
            row.kind = PopupMenuRow::Kind::heading; // the subject's name, not a command
            break;
        case Row::Kind::button:
            // Later, from the event loop: the correction replaces the chip this menu belongs to.
            row.action = [self = QPointer<VerdictChipModel>(this), entry] {
                if (self)
                    QTimer::singleShot(0, self.data(), [self, entry] { self->correct(entry); });
            };
            break;
        }
        row.title = AppButtonMenuModel::entryText(entry.title);
        row.symbol = entry.symbol;
        shown.append(row);
    }
    menu->setTitle(QStringLiteral("Corrections"));
    menu->setDark(m_dock && m_dock->parts().preferences.themeIsDark());
    menu->setRows(shown);
    menu->popup(QCursor::pos());
}
