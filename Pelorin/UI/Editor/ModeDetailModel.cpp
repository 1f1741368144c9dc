#include "Pelorin/UI/Editor/ModeDetailModel.h"

#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Core/Workspace.h"
#include "Pelorin/UI/Kit/AppIconProvider.h"
#include "Pelorin/UI/Editor/ModeEditorModel.h"
#include "Pelorin/UI/Kit/SymbolGlyphs.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

constexpr double longestEntryDelay = 60;
constexpr double entryDelayStepSeconds = 5;

// `list` with the element at `from` moved before the element that was at `toOffset`; unchanged
// for an offset outside the list.
template <typename T>
QList<T> listMove(QList<T> list, int from, int toOffset)
{
    const int count = int(list.size());
    if (from < 0 || from >= count || toOffset < 0 || toOffset > count)
        return list;
    T moved = list.takeAt(from);
    list.insert(toOffset > from ? toOffset - 1 : toOffset, moved);
    return list;
}

QString capitalised(const QString& text)
{
    return text.isEmpty() ? text : text.at(0).toUpper() + text.mid(1);
}

} // namespace

ModeDetailModel::ModeDetailModel(QObject* parent) : ModeEditorPart(parent) {}

ModeDetailModel::ModeDetailModel(ModeEngine& engine, Workspace& workspace, const QString& modeID,
                                 QObject* parent)
    : ModeEditorPart(parent), m_modeID(modeID)
{
    use(&engine, &workspace);
}

void ModeDetailModel::follow()
{
    if (engine()) {
        connect(engine(), &ModeEngine::modesChanged, this, [this] {
            Q_EMIT modeChanged();
            Q_EMIT appsChanged();
            Q_EMIT newSiteChanged();
        });
    }
    // An app installed or removed moves in or out of the list while it stays in the mode.
    if (workspace())
        connect(workspace(), &Workspace::installedAppsChanged, this, &ModeDetailModel::appsChanged);
    Q_EMIT modeChanged();
    Q_EMIT appsChanged();
}

void ModeDetailModel::setModeID(const QString& modeID)
{
    if (m_modeID == modeID)
        return;
    m_modeID = modeID;
    Q_EMIT modeChanged();
    Q_EMIT appsChanged();
}

Mode ModeDetailModel::mode() const
{
    if (engine()) {
        if (std::optional<Mode> stored = engine()->modeWithID(m_modeID))
            return *stored;
    }
    Mode placeholder;
    placeholder.id = m_modeID;
    placeholder.symbol = QStringLiteral("star");
    placeholder.tint = Tint::graphite;
    return placeholder;
}

void ModeDetailModel::write(const Mode& mode)
{
    // The engine ignores a mode it doesn't hold: an edit of the placeholder goes nowhere.
    if (engine())
        engine()->update(mode);
}

void ModeDetailModel::setName(const QString& name)
{
    Mode edited = mode();
    edited.name = name;
    write(edited);
}

QString ModeDetailModel::title() const
{
    return ModeEditorModel::title(name());
}

void ModeDetailModel::setSymbol(const QString& symbol)
{
    Mode edited = mode();
    edited.symbol = symbol;
    write(edited);
}

void ModeDetailModel::setTint(const QString& rawValue)
{
    const std::optional<Tint> tint = Tint::fromRawValue(rawValue);
    if (!tint)
        return;
    Mode edited = mode();
    edited.tint = *tint;
    write(edited);
}

void ModeDetailModel::setEntryDelay(double seconds)
{
    Mode edited = mode();
    edited.entryDelay = seconds;
    write(edited);
}

void ModeDetailModel::setBudgetIndex(int index)
{
    if (index < 0 || index >= budgetMinutes().size())
        return;
    Mode edited = mode();
    edited.dailyBudget = budgetMinutes().at(index) * 60.0;
    write(edited);
}

QStringList ModeDetailModel::installedApps(const Mode& mode) const
{
    QStringList installed;
    if (!workspace())
        return installed;
    for (const QString& app : mode.apps) {
        if (workspace()->url(app))
            installed.append(app);
    }
    return installed;
}

QVariantList ModeDetailModel::apps() const
{
    QVariantList list;
    for (const QString& app : installedApps(mode())) {
        const std::optional<QIcon> icon = workspace()->icon(app);
        list.append(QVariantMap{
            {QStringLiteral("bundleID"), app},
            {QStringLiteral("name"), workspace()->name(app)},
            {QStringLiteral("icon"),
             icon && !icon->isNull() ? AppIconProvider::url(app) : QString()},
        });
    }
    return list;
}

QVariantList ModeDetailModel::widgets() const
{
    QVariantList list;
    for (const WidgetItem& item : mode().widgets) {
        list.append(QVariantMap{
            {QStringLiteral("kind"), item.kind.rawValue()},
            {QStringLiteral("title"), item.kind.title()},
            {QStringLiteral("symbol"), item.kind.symbol()},
            {QStringLiteral("size"), int(WidgetSize::allCases().indexOf(item.size))},
        });
    }
    return list;
}

void ModeDetailModel::setNewSite(const QString& text)
{
    if (m_newSite == text)
        return;
    m_newSite = text;
    Q_EMIT newSiteChanged();
}

QVariantList ModeDetailModel::tints()
{
    QVariantList list;
    for (const Tint tint : Tint::allCases()) {
        list.append(QVariantMap{
            {QStringLiteral("name"), tint.rawValue()},
            {QStringLiteral("title"), capitalised(tint.rawValue())},
            {QStringLiteral("color"), tint.color()},
        });
    }
    return list;
}

QStringList ModeDetailModel::budgetTitles()
{
    QStringList titles;
    for (const int minutes : budgetMinutes())
        titles.append(minutes == 0 ? QStringLiteral("None")
                                   : QString::number(minutes) + QStringLiteral(" min"));
    return titles;
}

QStringList ModeDetailModel::sizeTitles()
{
    QStringList titles;
    for (const WidgetSize size : WidgetSize::allCases())
        titles.append(capitalised(size.rawValue()));
    return titles;
}

QStringList ModeDetailModel::symbols()
{
    QStringList offered;
    for (const QString& symbol : Mode::symbols()) {
        if (SymbolGlyphs::contains(symbol))
            offered.append(symbol);
    }
    return offered;
}

std::optional<QString> ModeDetailModel::domain(const QString& text)
{
    const std::optional<QString> host = Mode::siteHost(text);
    if (!host || !host->contains(QLatin1Char('.')))
        return std::nullopt;
    return host;
}

QString ModeDetailModel::entryDelayText(double seconds)
{
    if (seconds == 0)
        return QStringLiteral("None");
    const double whole = std::trunc(seconds);
    if (!std::isfinite(whole))
        return QStringLiteral("None");
    return QString::number(static_cast<long long>(whole)) + QStringLiteral(" s");
}

double ModeDetailModel::entryDelayStep(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double stepped = std::round(value / entryDelayStepSeconds) * entryDelayStepSeconds;
    return std::clamp(stepped, 0.0, longestEntryDelay);
}

const QList<int>& ModeDetailModel::budgetMinutes()
{
    static const QList<int> minutes{0, 10, 15, 20, 30, 45, 60, 90, 120};
    return minutes;
}

int ModeDetailModel::budgetIndex(double seconds)
{
    for (int i = 0; i < budgetMinutes().size(); ++i) {
        if (budgetMinutes().at(i) * 60.0 == seconds)
            return i;
    }
    return -1;
}

QStringList ModeDetailModel::droppedApps(const QList<QUrl>& urls)
{
    QStringList ids;
    const QString extension = QStringLiteral(".desktop");
    const QString applications = QStringLiteral("/applications/");
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        const QString file = QFileInfo(path).fileName();
        if (!file.endsWith(extension) || file.size() == extension.size())
            continue;
        // Below an applications folder the subfolders are part of the id.
        const qsizetype folder = path.lastIndexOf(applications);
        QString id = folder >= 0 ? path.mid(folder + applications.size()) : file;
        id.chop(extension.size());
        id.replace(QLatin1Char('/'), QLatin1Char('-'));
        if (!id.isEmpty() && !ids.contains(id))
            ids.append(id);
    }
    return ids;
}

void ModeDetailModel::addSite()
{
    const std::optional<QString> host = domain(m_newSite);
    if (!host || !engine())
        return;
    const Mode stored = mode();
    if (stored.sites.contains(*host) || !engine()->modeWithID(m_modeID))
        return;
    engine()->addSite(*host, stored);
    setNewSite(QString());
}

void ModeDetailModel::removeSite(const QString& host)
{
    Mode edited = mode();
    edited.sites.removeAll(host);
    write(edited);
}

void ModeDetailModel::removeApp(const QString& bundleID)
{
    if (engine())
        engine()->removeApp(bundleID, mode());
}

void ModeDetailModel::moveApp(int from, int toOffset)
{
    Mode edited = mode();
    const QStringList installed = installedApps(edited);
    const QStringList moved = listMove(installed, from, toOffset);
    if (moved == installed)
        return;
    QStringList apps = moved;
    for (const QString& app : std::as_const(edited.apps)) {
        if (!installed.contains(app))
            apps.append(app);
    }
    edited.apps = apps;
    write(edited);
}

void ModeDetailModel::setWidgetSize(const QString& kind, int sizeIndex)
{
    if (sizeIndex < 0 || sizeIndex >= WidgetSize::allCases().size())
        return;
    Mode edited = mode();
    for (WidgetItem& item : edited.widgets) {
        if (item.kind.rawValue() == kind) {
            item.size = WidgetSize::allCases().at(sizeIndex);
            write(edited);
            return;
        }
    }
}

void ModeDetailModel::removeWidget(const QString& kind)
{
    Mode edited = mode();
    edited.widgets.removeIf([&](const WidgetItem& item) { return item.kind.rawValue() == kind; });
    write(edited);
}

void ModeDetailModel::moveWidget(int from, int toOffset)
{
    Mode edited = mode();
    const QList<WidgetItem> moved = listMove(edited.widgets, from, toOffset);
    if (moved == edited.widgets)
        return;
    edited.widgets = moved;
    write(edited);
}

bool ModeDetailModel::drop(const QList<QUrl>& urls)
{
    if (!engine() || !workspace())
        return false;
    QStringList apps;
    for (const QString& id : droppedApps(urls)) {
        // An entry that names no installed app can't be started from the dock.
        if (workspace()->url(id))
            apps.append(id);
    }
    for (const QString& app : std::as_const(apps))
        engine()->addApp(app, mode());
    return !apps.isEmpty();
}

void ModeDetailModel::openGallery()
{
    if (editor())
        editor()->openGallery(m_modeID);
}
