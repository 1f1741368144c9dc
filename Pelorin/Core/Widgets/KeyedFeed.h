#pragma once

// A feed that reads a web service with the user's key (WidgetAccounts). The widget hub asks it
// for a forced refresh whenever that key is saved or removed, whether or not a card shows it.
class KeyedFeed {
public:
    virtual ~KeyedFeed() = default;

    // Asks for a fetch and returns at once. An unforced one may be skipped (one is running, or
    // the last was recent); a forced one fetches now.
    virtual void refresh(bool force) = 0;

protected:
    KeyedFeed() = default;
    KeyedFeed(const KeyedFeed&) = default;
    KeyedFeed& operator=(const KeyedFeed&) = default;
};
