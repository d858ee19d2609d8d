/*
 * Each dialog is allocated on the heap, connected to a handler and opened. The handlers carry
 * copies of what they need, since the references passed in may be gone by the time the user
 * answers.
 */
#include "ui/screens/system_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace mavlix::ui {

void pick_image(QWidget& window, const PickImage& pick, const Outbox& send) {
    auto* dialog = new QFileDialog{&window};
    // Frees the dialog when it closes; the window, as its parent, would otherwise keep it until
    // its own end.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter("Images (*.png *.jpg *.jpeg)");
    // Emitted only for an accepted choice, so cancelling sends nothing.
    QObject::connect(dialog, &QFileDialog::fileSelected, [send, picked = pick.picked](const QString& path) {
        send(picked(QDir::toNativeSeparators(path).toStdString()));
    });
    dialog->resize(window.size() * 0.65);
    dialog->open();
}

void prompt_move_to_applications(QWidget& window, const PromptMoveToApplications& prompt, const Outbox& send) {
    auto* box = new QMessageBox{&window};
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle("Move Mav-Lix Ririzid to Applications?");
    box->setTextFormat(Qt::PlainText);
    box->setText(to_qt(prompt.notice));
    box->setDefaultButton(box->addButton(to_qt(prompt.accept), QMessageBox::AcceptRole));
    box->addButton(to_qt(prompt.refuse), QMessageBox::RejectRole);
    QObject::connect(box, &QDialog::finished, [box, send] {
        const auto* chosen = box->clickedButton();
        // The answer is the button's text as shown, or "Cancel" when the box ended without a
        // clicked button.
        send(MovePromptAnswered{chosen ? chosen->text().toStdString() : "Cancel"});
    });
    box->open();
}

}  // namespace mavlix::ui
