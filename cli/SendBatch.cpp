// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/SendBatch.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/Input.h"
#include "cli/KannelOptions.h"
#include "cli/Recipients.h"
#include "cli/SendJournal.h"
#include "core/FileIo.h"
#include "core/MessageReference.h"
#include "core/Translate.h"
#include "core/phone/Gateway.h"
#include "core/phone/Phone.h"

namespace cli {
namespace {

using pelmora::Address;
using pelmora::Format;
using pelmora::Result;
using pelmora::Tr;
using pelmora::TrN;

// Sends one stored message to a list of recipients and reports how each went. SendToAll checks the
// list, opens the journal if one was asked for, sets aside the numbers the journal marks as sent
// or uncertain, takes references for the rest and hands the message over through the phone or a
// gateway. Both ways share one Batch: its Before runs ahead of a hand-over and its After records
// the outcome in the journal, the counts and the Display. The exit status is worked out from those
// counts at the end.
constexpr int kBarWidth = 30;

// What the user sees of the batch: a line on standard output for each recipient, and on a
// terminal a bar on standard error, cleared for any other line and drawn again after it.
class Display {
public:
    // With quiet, with a single recipient or with standard error sent elsewhere than a terminal
    // there is no bar, and Clear and Draw then do nothing.
    Display(std::size_t total, bool quiet)
        : total_(total),
          quiet_(quiet),
          bar_(!quiet && total > 1 && pelmora::fileio::StandardErrorIsTerminal()) {}

    // The bar stands on the terminal's current line without a newline, so it has to be erased
    // before the text and drawn again below it.
    void Line(const std::string& line) {
        if (quiet_) {
            return;
        }
        Clear();
        Report(line + "\n");
        Draw();
    }
    void Note(const std::string& line) {
        if (!quiet_) {
            Error(line);
        }
    }
    // Unlike Line and Note, this prints even when quiet.
    void Error(const std::string& line) {
        Clear();
        std::fprintf(stderr, "pelmora-cli: %s\n", line.c_str());
        Draw();
    }
    void Done(bool sent) {
        ++done_;
        failed_ += sent ? 0 : 1;
        Draw();
    }
    void End() { Clear(); }

private:
    // The carriage return goes back to the first column and the escape sequence erases to the end
    // of the line. `drawn_` keeps it from being written when no bar is showing.
    void Clear() {
        if (bar_ && drawn_) {
            std::fputs("\r\033[K", stderr);
            drawn_ = false;
        }
    }
    void Draw() {
        if (!bar_ || total_ == 0) {
            return;
        }
        // Multiplied before dividing, as whole numbers would otherwise give 0 until the end: 7
        // done of 20 is 7 * 30 / 20 = 10, so ten "#" and then twenty ".".
        const auto filled = static_cast<int>(done_ * kBarWidth / total_);
        std::string bar(static_cast<std::size_t>(filled), '#');
        bar.resize(kBarWidth, '.');
        std::fprintf(stderr, "\r[%s] %s", bar.c_str(),
                     Format(Tr("{1} of {2}, {3} failed"), done_, total_, failed_).c_str());
        std::fflush(stderr);
        drawn_ = true;
    }

    std::size_t total_;
    bool quiet_;
    bool bar_;
    bool drawn_ = false;
    std::size_t done_ = 0;
    std::size_t failed_ = 0;
};

// The line for a recipient handed over: what the phone or the gateway called it.
std::string Done(Via via, const std::string& number, const std::string& id) {
    switch (via) {
        case Via::Phone:
            return Format(Tr("sent to {1}: message references {2}"), number, id);
        case Via::Smsd:
            return Format(Tr("queued for {1}: {2}"), number, id);
        case Via::Kannel:
            return Format(Tr("handed to Kannel for {1}: {2}"), number, id);
    }
    // Reached only if `via` holds none of the values named above.
    return id;
}

// After raises the first two as the run goes on; SendToAll fills in the last two from the journal
// before the first hand-over.
struct Counts {
    std::size_t sent = 0;
    std::size_t failed = 0;
    std::size_t before = 0;     // sent in an earlier run, as the journal says
    std::size_t uncertain = 0;  // cut off in an earlier run and not sent again
};

class Batch {
public:
    // The display is sized from the member `numbers_`, since the parameter has been moved from by
    // then; this needs `numbers_` to stay declared ahead of `display_`. `total` is the whole
    // list's length, so a list of five with one number left to send is not `single_`.
    Batch(const SendRequest& request, std::vector<Address> numbers, std::size_t total,
          std::optional<SendJournal> journal)
        : numbers_(std::move(numbers)),
          journal_(std::move(journal)),
          display_(numbers_.size(), request.quiet),
          single_(total == 1) {}

    Display& display() { return display_; }
    const std::vector<Address>& numbers() const { return numbers_; }

    // Notes the number as "sending" in the journal; without a journal there is nothing to note and
    // it succeeds. A hand-over must not begin if this fails, or a crash would leave no trace of
    // it.
    Result<void> Before(std::size_t i) {
        return journal_ ? journal_->Sending(numbers_[i].Text()) : Result<void>();
    }

    // `id` is what the phone or the gateway named the message, or the failure.
    Result<void> After(std::size_t i, const Result<std::string>& id, Via via) {
        const std::string number = numbers_[i].Text();
        Result<void> noted;
        // The journal first: what it says must hold before anything else is done.
        if (id) {
            ++counts_.sent;
            if (journal_) {
                noted = journal_->Sent(number, id.value());
            }
            display_.Line(Done(via, number, id.value()));
        } else {
            ++counts_.failed;
            const std::string why = Sentence(id.failure());
            if (journal_) {
                noted = journal_->Failed(number, why);
            }
            display_.Error(Format(Tr("{1} failed: {2}"), number, why));
        }
        display_.Done(id.ok());
        // The outcome is already counted and shown by now; a journal that could not be written is
        // still returned as a failure, apart from whether the message went.
        return noted;
    }

    Counts& counts() { return counts_; }
    [[nodiscard]] bool single() const { return single_; }

private:
    std::vector<Address> numbers_;  // those to send to in this run
    std::optional<SendJournal> journal_;
    Display display_;
    Counts counts_;
    bool single_;
};

// Turns the phone's list of references into the one text After takes, so that both ways report
// alike; a failure passes through unchanged.
Result<std::string> ReferencesText(const Result<std::vector<int>>& sent) {
    if (!sent) {
        return sent.failure();
    }
    return pelmora::phone::NumberList(sent.value());
}

// Through the phone: one connection for the whole list.
Result<void> ThroughThePhone(const SendRequest& request, const pelmora::StoredFile& file,
                             Batch& batch, const std::vector<int>& references) {
    // The callbacks below use their index as a position in batch.numbers(), so this list must keep
    // the same order. `references` needs an entry for each of them.
    std::vector<pelmora::phone::Recipient> recipients;
    for (std::size_t i = 0; i < batch.numbers().size(); ++i) {
        recipients.push_back({batch.numbers()[i], references[i]});
    }
    // Parts are reported only when one number was listed. There is no bar in that case, so the
    // lines can go straight to standard error without clearing anything.
    const bool partLines = batch.single() && !request.quiet;
    const auto done = [partLines](int part, int parts, int reference) {
        if (partLines) {
            std::fprintf(
                stderr, "%s\n",
                Format(Tr("part {1} of {2} sent, message reference {3}"), part, parts, reference)
                    .c_str());
        }
    };
    return pelmora::phone::SendToMany(
        request.phone, file, recipients, request.serviceCentre,
        [&batch](std::size_t i) { return batch.Before(i); },
        [&batch](std::size_t i, const Result<std::vector<int>>& sent) {
            return batch.After(i, ReferencesText(sent), Via::Phone);
        },
        done);
}

// `request.kannel` must be set when the way is Kannel, as it is dereferenced here. Phone has no
// gateway and ends in the failure below.
Result<std::unique_ptr<pelmora::phone::Gateway>> GatewayFor(const SendRequest& request) {
    switch (request.via) {
        case Via::Smsd:
            return pelmora::phone::OpenSmsdQueue(request.smsdrc);
        case Via::Kannel:
            return KannelGatewayOf(*request.kannel);  // checked with the options
        case Via::Phone:
            break;
    }
    return pelmora::InvalidContent("", Tr("no gateway for this way of sending"));
}

Result<void> ThroughTheGateway(const SendRequest& request, const pelmora::StoredFile& file,
                               Batch& batch, const std::vector<int>& references) {
    // Opened before the first Before, so a gateway that cannot be opened leaves no number marked
    // as "sending".
    Result<std::unique_ptr<pelmora::phone::Gateway>> gateway = GatewayFor(request);
    if (!gateway) {
        return gateway.failure();
    }
    for (std::size_t i = 0; i < batch.numbers().size(); ++i) {
        if (Result<void> ready = batch.Before(i); !ready) {
            return ready;
        }
        // A refused hand-over does not end the loop: its failure becomes `id`, After counts it,
        // and the next number is tried. Only a journal that cannot be written stops the rest.
        const Result<pelmora::phone::HandedOver> handed = gateway.value()->HandOver(
            pelmora::phone::OutgoingOf(file, references[i]), batch.numbers()[i]);
        const Result<std::string> id =
            handed ? Result<std::string>(handed.value().id) : Result<std::string>(handed.failure());
        if (Result<void> noted = batch.After(i, id, request.via); !noted) {
            return noted;
        }
    }
    return {};
}

void Summary(Batch& batch, std::size_t listed, std::size_t repeated, Via via) {
    const Counts& c = batch.counts();
    std::string line = via != Via::Smsd
                           ? Format(TrN("{1} recipient: {2} sent, {3} failed",
                                        "{1} recipients: {2} sent, {3} failed", listed),
                                    listed, c.sent, c.failed)
                           : Format(TrN("{1} recipient: {2} queued, {3} failed",
                                        "{1} recipients: {2} queued, {3} failed", listed),
                                    listed, c.sent, c.failed);
    // What the run never got to because it was stopped: of 5 to send to, with 2 sent and 1 failed,
    // 2 are left.
    if (const std::size_t left = batch.numbers().size() - c.sent - c.failed; left > 0) {
        line += Format(Tr(", {1} not sent"), left);
    }
    if (c.before > 0) {
        line += Format(Tr(", {1} sent before"), c.before);
    }
    if (c.uncertain > 0) {
        line += Format(Tr(", {1} uncertain"), c.uncertain);
    }
    if (repeated > 0) {
        line += Format(
            TrN(" ({1} number was listed again)", " ({1} numbers were listed again)", repeated),
            repeated);
    }
    batch.display().Line(line);
}

}  // namespace

// Runs in a fixed order: list, journal, references, hand-over, summary. Until the hand-over
// starts, a failure returns 1 with nothing sent.
int SendToAll(const SendRequest& request, const pelmora::StoredFile& file) {
    const Result<RecipientList> listed = RecipientsOf(request.to, request.toFile);
    if (!listed) {
        std::fprintf(stderr, "pelmora-cli: %s\n", Sentence(listed.failure()).c_str());
        return 1;
    }
    const RecipientList& list = listed.value();
    std::optional<SendJournal> journal;
    if (request.journal) {
        // The journal is tied to the whole list and not to what is left of it, so the same command
        // can be run again and still match.
        Result<SendJournal> opened = SendJournal::Open(*request.journal, pelmora::View(file),
                                                       ListText(list.numbers), list.numbers.size());
        if (!opened) {
            std::fprintf(stderr, "pelmora-cli: %s\n", Sentence(opened.failure()).c_str());
            return 1;
        }
        journal.emplace(std::move(opened.value()));
    }
    // Those this run sends to: all of them, or what the journal has not seen go.
    std::vector<Address> pending;
    Counts earlier;
    std::vector<std::string> notes = list.repeated;
    // Numbers that are new or failed before go to `pending`; an uncertain one joins them only with
    // `resendUncertain`, since sending it again could deliver the message twice.
    for (const Address& number : list.numbers) {
        const SendJournal::State state =
            journal ? journal->StateOf(number.Text()) : SendJournal::State::New;
        if (state == SendJournal::State::Sent) {
            ++earlier.before;
        } else if (state == SendJournal::State::Uncertain && !request.resendUncertain) {
            ++earlier.uncertain;
            notes.push_back(
                Format(Tr("{1}: an earlier run was cut off while handing it over, so it may or may "
                          "not have gone; it is not sent again (--resend-uncertain sends it)"),
                       number.Text()));
        } else {
            pending.push_back(number);
        }
    }
    // `pending` is copied because the code below still reads it, while the journal is given over
    // to the batch and not used here again.
    Batch batch(request, pending, list.numbers.size(), std::move(journal));
    batch.counts().before = earlier.before;
    batch.counts().uncertain = earlier.uncertain;
    for (const std::string& note : notes) {
        batch.display().Note(note);
    }
    Result<void> done;
    if (!pending.empty()) {
        // One block of references is taken for the whole run, and none at all if the journal
        // leaves nothing to send.
        const Result<int> first = pelmora::TakeReferences(
            pelmora::ReferenceStateFile(), static_cast<int>(pending.size()), request.reference);
        if (!first) {
            std::fprintf(stderr, "pelmora-cli: %s\n", Sentence(first.failure()).c_str());
            return 1;
        }
        std::vector<int> references;
        for (std::size_t i = 0; i < pending.size(); ++i) {
            // A reference given by the user is used for each recipient alike; otherwise the i-th
            // number gets the i-th reference counted from `first`.
            references.push_back(request.reference ? *request.reference
                                                   : pelmora::NthReference(first.value(), i));
        }
        done = request.via == Via::Phone ? ThroughThePhone(request, file, batch, references)
                                         : ThroughTheGateway(request, file, batch, references);
    }
    // This is what ended the run early, such as a gateway that would not open. Failures of single
    // recipients were already shown by After.
    if (!done) {
        batch.display().Error(Sentence(done.failure()));
    }
    // A lone number with no earlier run behind it has its own line, which says as much as a
    // summary would.
    if (list.numbers.size() > 1 || earlier.before + earlier.uncertain > 0) {
        Summary(batch, list.numbers.size(), list.repeated.size(), request.via);
    }
    batch.display().End();
    const Counts& c = batch.counts();
    // Comparing `sent` with `pending` also catches numbers never reached. Numbers sent in an
    // earlier run do not count against it: if all were, 0 sent equals 0 pending and the status is
    // 0.
    return done && c.failed == 0 && c.uncertain == 0 && c.sent == pending.size() ? 0 : 1;
}

}  // namespace cli
