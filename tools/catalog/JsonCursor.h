#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

// The token level of the catalog tool's JSON scanners (duplicate keys, places of problems): a
// position in the text, its line, and the tokens that carry no structure. The scanners add objects
// and arrays, each with what it notes on the way.
class JsonCursor {
protected:
    explicit JsonCursor(const QByteArray& json) : json_(json) {}

    // A string token; its decoded text goes to `text` when asked for. Decoding goes through the
    // JSON parser so that "g\u0061mes" and "games" are one key.
    bool string(QString* text) {
        const qsizetype start = at_++;
        while (at_ < json_.size() && json_[at_] != '"') {
            if (json_[at_] == '\\') {
                ++at_;
            } else if (json_[at_] == '\n') {
                return false;
            }
            ++at_;
        }
        if (at_ >= json_.size()) {
            return false;
        }
        ++at_;
        if (text) {
            const QJsonDocument doc =
                QJsonDocument::fromJson("[" + json_.mid(start, at_ - start) + "]", nullptr);
            if (!doc.isArray()) {
                return false;
            }
            *text = doc.array().at(0).toString();
        }
        return true;
    }

    // A number, true, false or null: checked by the JSON parser, only stepped over here.
    bool scalar() {
        const qsizetype start = at_;
        while (at_ < json_.size() && !QByteArrayView(",]} \t\r\n").contains(json_[at_])) {
            ++at_;
        }
        return at_ > start;
    }

    bool peek(char c) const { return at_ < json_.size() && json_[at_] == c; }

    void skipSpace() {
        while (at_ < json_.size() && QByteArrayView(" \t\r\n").contains(json_[at_])) {
            if (json_[at_] == '\n') {
                ++line_;
                lineStart_ = at_ + 1;
            }
            ++at_;
        }
    }

    // The column of the position, counted in characters from 1.
    int column() const { return int(QString::fromUtf8(json_.mid(lineStart_, at_ - lineStart_)).size()) + 1; }

    const QByteArray& json_;
    qsizetype at_ = 0;
    qsizetype lineStart_ = 0;
    int line_ = 1;
};
