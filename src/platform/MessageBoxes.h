#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

// The program's few message boxes. The real one shows a modal box; tests use the scripted double,
// which records every box and answers from a script without ever blocking.
class MessageBoxes {
public:
    enum class Icon { None, Information, Warning, Critical, Question };
    enum class Buttons { Ok, OkCancel, YesNo };
    enum Answer { AnswerOk = 1, AnswerCancel = 2, AnswerYes = 6, AnswerNo = 7 };

    virtual ~MessageBoxes() = default;
    virtual int show(const QString& text, const QString& title, Icon icon, Buttons buttons = Buttons::Ok) = 0;
};

class ScriptedMessageBoxes final : public MessageBoxes {
public:
    struct Shown {
        QString text;
        QString title;
        Icon icon;
        Buttons buttons;
    };

    int show(const QString& text, const QString& title, Icon icon, Buttons buttons = Buttons::Ok) override {
        shown.push_back({text, title, icon, buttons});
        if (answers.empty()) {
            return buttons == Buttons::YesNo ? AnswerYes : AnswerOk;
        }
        int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::vector<Shown> shown;
    std::deque<int> answers;
};
