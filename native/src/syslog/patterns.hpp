// The syslog patterns, compiled once per process. Each one matches only the
// anchored head of its line form: what follows the head is the message (or
// the rest), which the form's trailing "(?s)(?P<msg>.*)$" would take whole,
// so the groups are the same without the message being read.
#pragma once
#include <re2/re2.h>

namespace vn::syslog {

// Each ends where its head ends: a pattern that stops on a fixed character
// lets RE2 read it in one pass, where optional tails would not.
const RE2& rfc3164_pattern();  // ts host, then one space
// 1 ts host app procid msgid sd; the caller checks that the line ends or a
// space follows.
const RE2& rfc5424_pattern();
// tag[pid]: then one space.
const RE2& tag_pattern();

}  // namespace vn::syslog
