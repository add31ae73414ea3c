#pragma once

#include <QString>

// Traditional to simplified characters through OpenCC's "t2s" conversion.
class SimplifiedChinese final {
  public:
    SimplifiedChinese() = default;
    ~SimplifiedChinese();
    SimplifiedChinese(const SimplifiedChinese&) = delete;
    SimplifiedChinese& operator=(const SimplifiedChinese&) = delete;

    // `config` is an OpenCC configuration name or path; false when OpenCC cannot load it.
    bool open(QString* error, const QString& config = QStringLiteral("t2s.json"));
    // The text in simplified characters; the text itself when no conversion is open.
    QString convert(const QString& text) const;

  private:
    void* handle_ = nullptr;
};
