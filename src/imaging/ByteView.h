#pragma once

#include <QByteArrayView>
#include <QtEndian>

#include <optional>

// Little-endian reads from untrusted bytes. Every read states its offset and length and gets
// nothing back when they leave the data, so readers of file formats never index past the end.
class ByteView final {
  public:
    explicit ByteView(QByteArrayView data) : data_(data) {}

    quint64 size() const { return quint64(data_.size()); }
    bool has(quint64 offset, quint64 length) const { return offset <= size() && length <= size() - offset; }
    std::optional<quint16> u16(quint64 offset) const {
        if (!has(offset, 2)) {
            return std::nullopt;
        }
        return qFromLittleEndian<quint16>(data_.data() + offset);
    }
    std::optional<quint32> u32(quint64 offset) const {
        if (!has(offset, 4)) {
            return std::nullopt;
        }
        return qFromLittleEndian<quint32>(data_.data() + offset);
    }
    // One byte; the caller has checked the range with has().
    quint8 at(quint64 offset) const { return quint8(data_[qsizetype(offset)]); }
    // [offset, offset + length), or nothing when that leaves the data.
    std::optional<QByteArrayView> slice(quint64 offset, quint64 length) const {
        if (!has(offset, length)) {
            return std::nullopt;
        }
        return data_.sliced(qsizetype(offset), qsizetype(length));
    }

  private:
    QByteArrayView data_;
};
