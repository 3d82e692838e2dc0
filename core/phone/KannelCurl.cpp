// SPDX-License-Identifier: GPL-3.0-or-later
// smsbox's sendsms through libcurl, opened on first use: linked in, libcurl and the TLS,
// HTTP/2, SSH and LDAP libraries it pulls in would be mapped at every start of the tool.
//
// Each part is one POST whose body is the part's 8-bit payload and whose X-Kannel headers
// carry the rest, the header in hexadecimal, as smsbox 1.4 takes them: the password then
// stands in no URL, so neither smsbox's access log nor a proxy's records it.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "core/Failure.h"
#include "core/Translate.h"
#include "core/phone/Kannel.h"

namespace pelmora::phone {
namespace {

// The answer smsbox gives is a line ("0: Accepted for delivery"); more is not kept.
constexpr std::size_t kMaxAnswer = 4096;
constexpr std::size_t kShownAnswer = 200;
constexpr long kConnectTimeoutMax = 10;  // seconds; the whole request has its own limit

struct Curl {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) init = nullptr;
    decltype(&curl_easy_reset) reset = nullptr;
    decltype(&curl_easy_setopt) setopt = nullptr;
    decltype(&curl_easy_perform) perform = nullptr;
    decltype(&curl_easy_getinfo) getinfo = nullptr;
    decltype(&curl_easy_cleanup) cleanup = nullptr;
    decltype(&curl_easy_strerror) strerror = nullptr;
    decltype(&curl_slist_append) append = nullptr;
    decltype(&curl_slist_free_all) freeAll = nullptr;
    std::string problem;  // why it cannot be used, when it cannot
};

template <class F>
void Find(void* library, const char* name, F& into) {
    into = reinterpret_cast<F>(::dlsym(library, name));  // NOLINT: how dlsym is used
}

const Curl& LoadedCurl() {
    static const Curl curl = [] {
        Curl loaded;
        // The OpenSSL build, or the GnuTLS one: the same calls under another name.
        void* library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            library = ::dlopen("libcurl-gnutls.so.4", RTLD_NOW | RTLD_LOCAL);
        }
        if (library == nullptr) {
            loaded.problem = Tr("libcurl (libcurl.so.4 or libcurl-gnutls.so.4) is not installed");
            return loaded;
        }
        Find(library, "curl_global_init", loaded.globalInit);
        Find(library, "curl_easy_init", loaded.init);
        Find(library, "curl_easy_reset", loaded.reset);
        Find(library, "curl_easy_setopt", loaded.setopt);
        Find(library, "curl_easy_perform", loaded.perform);
        Find(library, "curl_easy_getinfo", loaded.getinfo);
        Find(library, "curl_easy_cleanup", loaded.cleanup);
        Find(library, "curl_easy_strerror", loaded.strerror);
        Find(library, "curl_slist_append", loaded.append);
        Find(library, "curl_slist_free_all", loaded.freeAll);
        if (!loaded.globalInit || !loaded.init || !loaded.reset || !loaded.setopt ||
            !loaded.perform || !loaded.getinfo || !loaded.cleanup || !loaded.strerror ||
            !loaded.append || !loaded.freeAll) {
            loaded.problem = Tr("the libcurl installed lacks calls it needs");
        } else if (loaded.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            loaded.problem = Tr("libcurl could not start");
        }
        return loaded;
    }();
    return curl;
}

Failure GatewayFailure(std::string detail) {
    Failure f;
    f.kind = Failure::Kind::Phone;
    f.step = Failure::Step::Use;
    f.detail = std::move(detail);
    return f;
}

std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        hex += kDigits[b >> 4U];
        hex += kDigits[b & 0x0FU];
    }
    return hex;
}

// Text from the other side as the user may read it: one line, not too long, escaped where
// it would steer a terminal. An answer that holds the password is not shown at all: blacking
// out where it stands would show where, and so what, a short password is.
std::string Shown(std::string text, const std::string& password) {
    if (!password.empty() && text.find(password) != std::string::npos) {
        return Tr("an answer that holds the password, which is not shown");
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    std::replace(text.begin(), text.end(), '\n', ' ');
    if (text.size() > kShownAnswer) {
        text.resize(kShownAnswer);
        text += "...";
    }
    return EscapedName(text);
}

// smsbox answers a message it takes with its status number and a text: "0: Accepted for
// delivery", "3: Queued for later delivery".
bool IsKannelAnswer(std::string_view answer) {
    std::size_t digits = 0;
    while (digits < answer.size() && answer[digits] >= '0' && answer[digits] <= '9') {
        ++digits;
    }
    return digits > 0 && answer.substr(digits, 2) == ": ";
}

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* into) {
    auto* answer = static_cast<std::string*>(into);
    const std::size_t n = size * count;
    answer->append(data, std::min(n, kMaxAnswer - std::min(kMaxAnswer, answer->size())));
    return n;
}

class Headers {
public:
    explicit Headers(const Curl& curl) : curl_(curl) {}
    Headers(const Headers&) = delete;
    Headers& operator=(const Headers&) = delete;
    ~Headers() { curl_.freeAll(list_); }
    bool Add(const std::string& line) {
        curl_slist* longer = curl_.append(list_, line.c_str());
        if (longer == nullptr) {
            return false;
        }
        list_ = longer;
        return true;
    }
    [[nodiscard]] curl_slist* get() const { return list_; }

private:
    const Curl& curl_;
    curl_slist* list_ = nullptr;
};

class KannelGateway final : public Gateway {
public:
    KannelGateway(KannelSetup setup, const Curl& curl, CURL* handle)
        : setup_(std::move(setup)), curl_(curl), handle_(handle) {}
    KannelGateway(const KannelGateway&) = delete;
    KannelGateway& operator=(const KannelGateway&) = delete;
    ~KannelGateway() override {
        curl_.cleanup(handle_);
        std::fill(setup_.credentials.password.begin(), setup_.credentials.password.end(), '\0');
    }

    Result<HandedOver> HandOver(const OutgoingMessage& message, const Address& recipient) override {
        std::vector<std::string> answers;
        const std::size_t parts = message.parts.size();
        for (std::size_t i = 0; i < parts; ++i) {
            const std::string which = Format(Tr("part {1} of {2}"), i + 1, parts);
            // Parts Kannel has taken stay taken: the recipient may get them alone.
            Result<std::string> answer = Post(message.parts[i], recipient, which);
            if (!answer) {
                Failure f = answer.failure();
                if (i > 0) {
                    f.detail +=
                        Tr("; Kannel had already taken the parts before it, which may reach the "
                           "recipient alone");
                }
                return f;
            }
            if (std::find(answers.begin(), answers.end(), answer.value()) == answers.end()) {
                answers.push_back(std::move(answer.value()));
            }
        }
        HandedOver handed;
        for (const std::string& a : answers) {
            handed.id += (handed.id.empty() ? "" : "; ") + a;
        }
        return handed;
    }

private:
    Result<std::string> Post(const OutgoingPart& part, const Address& recipient,
                             const std::string& which) {
        const KannelCredentials& c = setup_.credentials;
        Headers headers(curl_);
        bool listed = headers.Add("Content-Type: application/octet-stream") &&
                      headers.Add("X-Kannel-Username: " + c.user) &&
                      headers.Add("X-Kannel-Password: " + c.password) &&
                      headers.Add("X-Kannel-To: " + recipient.Text()) &&
                      headers.Add("X-Kannel-UDH: " + Hex(part.header)) &&
                      headers.Add("X-Kannel-Coding: 1") &&
                      // Class 1, as the records' data coding F5 says and the phone sends it.
                      headers.Add("X-Kannel-MClass: 1") &&
                      headers.Add("Expect:");  // no wait for "100 Continue" on every part
        if (setup_.sender) {
            listed = listed && headers.Add("X-Kannel-From: " + *setup_.sender);
        }
        if (!listed) {
            return GatewayFailure(Tr("there is not enough memory for the request to Kannel"));
        }
        std::string answer;
        char error[CURL_ERROR_SIZE] = {};
        const long total = setup_.timeoutSeconds;
        curl_.reset(handle_);  // the connection stays open for the next part
        const bool set =
            curl_.setopt(handle_, CURLOPT_URL, setup_.url.c_str()) == CURLE_OK &&
            curl_.setopt(handle_, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
            curl_.setopt(handle_, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
            curl_.setopt(handle_, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
            curl_.setopt(handle_, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
            curl_.setopt(handle_, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
            curl_.setopt(handle_, CURLOPT_CONNECTTIMEOUT, std::min(total, kConnectTimeoutMax)) ==
                CURLE_OK &&
            curl_.setopt(handle_, CURLOPT_TIMEOUT, total) == CURLE_OK &&
            curl_.setopt(handle_, CURLOPT_USERAGENT, "Pelmora") == CURLE_OK &&
            curl_.setopt(handle_, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK &&
            curl_.setopt(handle_, CURLOPT_POST, 1L) == CURLE_OK &&
            curl_.setopt(handle_, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(part.payload.size())) == CURLE_OK &&
            curl_.setopt(handle_, CURLOPT_POSTFIELDS, part.payload.data()) == CURLE_OK &&
            curl_.setopt(handle_, CURLOPT_WRITEFUNCTION, &Collect) == CURLE_OK &&
            curl_.setopt(handle_, CURLOPT_WRITEDATA, &answer) == CURLE_OK &&
            curl_.setopt(handle_, CURLOPT_ERRORBUFFER, error) == CURLE_OK;
        if (!set) {
            return GatewayFailure(Tr("the libcurl installed cannot make the request to Kannel"));
        }
        const CURLcode done = curl_.perform(handle_);
        curl_.setopt(handle_, CURLOPT_ERRORBUFFER, nullptr);
        const std::string url = EscapedName(setup_.url);
        if (done != CURLE_OK) {
            const std::string why =
                Shown(error[0] != '\0' ? error : curl_.strerror(done), {});  // names no header
            long sent = 0;
            curl_.getinfo(handle_, CURLINFO_REQUEST_SIZE, &sent);
            if (done == CURLE_OPERATION_TIMEDOUT) {
                return GatewayFailure(
                    Format(Tr("no answer from Kannel at {1} within {2} s for {3} ({4})"), url,
                           total, which, why) +
                    (sent > 0 ? Tr("; Kannel may have taken it") : ""));
            }
            return GatewayFailure(
                Format(Tr("{1} did not reach Kannel at {2}: {3}"), which, url, why) +
                (sent > 0 ? Tr("; Kannel may have taken it") : ""));
        }
        long status = 0;
        curl_.getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
        const std::string said = Shown(answer, c.password);
        if (status < 200 || status > 299) {
            return GatewayFailure(Format(Tr("Kannel at {1} refused {2}: {3} (HTTP {4})"), url,
                                         which, said.empty() ? Tr("no reason given") : said,
                                         status));
        }
        if (!IsKannelAnswer(answer)) {
            // Some other web server took it: nothing says that an SMS centre will see it.
            return GatewayFailure(
                Format(Tr("the answer from {1} to {2} is not smsbox's (HTTP {3}: {4}); is the "
                          "URL smsbox's sendsms?"),
                       url, which, status, said.empty() ? Tr("empty") : said));
        }
        return said;
    }

    KannelSetup setup_;
    const Curl& curl_;
    CURL* handle_;
};

}  // namespace

Result<std::unique_ptr<Gateway>> MakeKannelGateway(KannelSetup setup) {
    if (const std::optional<std::string> problem = KannelUrlProblem(setup.url)) {
        return GatewayFailure(*problem);
    }
    const Curl& curl = LoadedCurl();
    if (!curl.problem.empty()) {
        return GatewayFailure(
            Format(Tr("Kannel is reached through libcurl, but {1}"), curl.problem));
    }
    CURL* handle = curl.init();
    if (handle == nullptr) {
        return GatewayFailure(Tr("libcurl could not make a connection handle"));
    }
    return std::unique_ptr<Gateway>(
        std::make_unique<KannelGateway>(std::move(setup), curl, handle));
}

}  // namespace pelmora::phone
