#pragma once

#include <string_view>

// Recognises the browser's tab reports among the messages it sends.
class TabReport {
public:
    // True when the bytes are well-formed JSON (UTF-8) whose value is an object with a member
    // "type" that is the string "tab", compared exactly after unescaping. Of duplicate members the
    // last one counts. Nothing else of the message is looked at.
    static bool matches(std::string_view body);
};
