#include "catalog/SearchTable.h"

#include <sqlcipher/sqlite3.h>

namespace SearchTable {

bool write(sqlite3* db, const std::vector<Row>& rows) {
    if (sqlite3_exec(db, "create table GameSearch (ID integer primary key, 简体名称 text, 拼音 text)", nullptr,
                     nullptr, nullptr) != SQLITE_OK) {
        return false;
    }
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db, "insert into GameSearch values (?,?,?)", -1, &insert, nullptr) != SQLITE_OK) {
        return false;
    }
    bool ok = true;
    for (const Row& row : rows) {
        const QByteArray name = row.simplifiedName.toUtf8();
        const QByteArray pinyin = row.pinyin.toUtf8();
        sqlite3_bind_int64(insert, 1, row.id);
        sqlite3_bind_text(insert, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, pinyin.constData(), int(pinyin.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
        if (!ok) {
            break;
        }
    }
    sqlite3_finalize(insert);
    return ok;
}

} // namespace SearchTable
