#pragma once

#include <QWidget>

struct AppState;

// The main window: borderless, 770 x 570, centred. Closing it ends the program.
class Gamemain final : public QWidget {
    Q_OBJECT
  public:
    explicit Gamemain(AppState& state, QWidget* parent = nullptr);

    void Form_Load();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    AppState& state_;
};
