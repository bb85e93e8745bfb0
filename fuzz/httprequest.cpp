// What a phone sends to the players' page, as bytes on a connection: reading never crashes,
// and what it reads holds together. A request read takes no more bytes than were sent nor
// than the limit allows, its path begins with "/", its body is the bytes just before its end;
// read again from its own bytes alone it is the same request, and every shorter part of those
// bytes is a request not yet whole (never a refusal, never another request), so that a request
// reads the same however the network cuts it, also where the reading goes on from where a look
// at fewer bytes ended. A refusal is one of the statuses the page sends.

#include "check.h"

#include "page/httprequest.h"

#include <cstdint>

using namespace Zuvi;

namespace {

void checkWithLimit(QByteArrayView sent, qsizetype limit)
{
    // Up to four empty lines may come before a request.
    constexpr qsizetype kLeading = 8;
    const HttpParse parse = parseHttpRequest(sent, limit);
    switch (parse.outcome) {
    case HttpParse::Outcome::NeedMore:
        ZUVI_CHECK(sent.size() < limit + kLeading);
        return;
    case HttpParse::Outcome::Refused:
        ZUVI_CHECK(parse.status == 400 || parse.status == 413 || parse.status == 431 ||
                   parse.status == 501 || parse.status == 505);
        ZUVI_CHECK(!parse.problem.isEmpty());
        return;
    case HttpParse::Outcome::Request:
        break;
    }
    const HttpRequest &request = parse.request;
    ZUVI_CHECK(parse.consumed > 0 && parse.consumed <= sent.size());
    ZUVI_CHECK(parse.consumed <= limit + kLeading);
    ZUVI_CHECK(!request.method.isEmpty() && request.target.startsWith('/'));
    ZUVI_CHECK(request.minorVersion == 0 || request.minorVersion == 1);
    ZUVI_CHECK(request.body ==
               sent.sliced(parse.consumed - request.body.size(), request.body.size()));
    ZUVI_CHECK(request.minorVersion == 1 || !request.keepAlive);
    const HttpParse alone = parseHttpRequest(sent.first(parse.consumed), limit);
    ZUVI_CHECK(alone.outcome == HttpParse::Outcome::Request);
    ZUVI_CHECK(alone.consumed == parse.consumed && alone.request.headers == request.headers &&
               alone.request.body == request.body && alone.request.target == request.target);
    // Every cut of a short request; some cuts of a longer one.
    const qsizetype step = parse.consumed <= 512 ? 1 : parse.consumed / 64;
    for (qsizetype cut = 0; cut < parse.consumed; cut += step)
        ZUVI_CHECK(parseHttpRequest(sent.first(cut), limit).outcome ==
                   HttpParse::Outcome::NeedMore);
}

/// Read on from where a look at the first cut bytes ended, the bytes read as they do whole.
void checkReadOn(QByteArrayView sent, qsizetype cut, qsizetype limit)
{
    const HttpParse first = parseHttpRequest(sent.first(cut), limit);
    if (first.outcome != HttpParse::Outcome::NeedMore)
        return;
    ZUVI_CHECK(first.scanned <= cut);
    ZUVI_CHECK(first.needed == 0 || first.needed > cut);
    const HttpParse whole = parseHttpRequest(sent, limit);
    const HttpParse on = parseHttpRequest(sent, limit, first.scanned);
    ZUVI_CHECK(on.outcome == whole.outcome && on.status == whole.status &&
               on.consumed == whole.consumed && on.scanned == whole.scanned &&
               on.needed == whole.needed && on.request.headers == whole.request.headers &&
               on.request.body == whole.request.body);
    // A body still coming: nothing new before the bytes it needs are in.
    if (first.needed > 0 && sent.size() < first.needed)
        ZUVI_CHECK(whole.outcome == HttpParse::Outcome::NeedMore);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    const QByteArrayView sent(reinterpret_cast<const char *>(bytes), qsizetype(size));
    // The page's limit, and a small one that the fuzzer reaches.
    checkWithLimit(sent, 16 * 1024);
    checkWithLimit(sent, 200);
    for (const qsizetype cut :
         {sent.size() / 3, sent.size() / 2, sent.size() - 1, sent.size() - 2}) {
        if (cut > 0) {
            checkReadOn(sent, cut, 16 * 1024);
            checkReadOn(sent, cut, 200);
        }
    }
    return 0;
}
