#pragma once
// The answerer every UI test puts on the prompt seam (protocol/promptprotocol.h): it takes the
// place of every message box, question and chooser of the editor and the component, answers
// from a script, and records what was asked.
//
// Answers: the queued answers of the kind first, in order; then the kind's standing answer when
// one is set; then the author's usual reply: Yes to a question that offers it, else OK, and
// "cancelled" for every chooser. A kind the protocol does not know is answered "cancelled" too
// and listed by Unexpected(). It never lets a real window open.

#include "protocol/promptprotocol.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <deque>
#include <map>
#include <vector>

struct CPromptRequest {
    QString m_kind;
    QVariantMap m_request;
};

class CScriptedAnswerer : public QObject {
    Q_OBJECT

public:
    CScriptedAnswerer() = default;
    // Takes itself off the application when it is still on it.
    ~CScriptedAnswerer() override;

    // Puts this answerer on the application, or takes it off again.
    void Install();
    void Uninstall();

    // The next answer to a request of kind (after those queued before it).
    void Queue(const QString& kind, const QVariant& answer);
    // The answer to every request of kind once its queue is empty; an invalid QVariant goes
    // back to the usual reply.
    void SetStandingAnswer(const QString& kind, const QVariant& answer);

    // What was asked, in order; the requests of one kind; the texts and captions of the
    // message boxes; the kinds the protocol does not know.
    const std::vector<CPromptRequest>& All() const { return m_requests; }
    std::vector<QVariantMap> Requests(const QString& kind) const;
    QStringList Messages() const;
    QStringList Captions() const;
    QStringList Unexpected() const;
    // Forgets what was asked (the script stays).
    void Clear() { m_requests.clear(); }

    // The seam's entry point.
    Q_INVOKABLE QVariant answer(const QString& kind, const QVariantMap& request);

private:
    std::vector<CPromptRequest> m_requests;
    std::map<QString, std::deque<QVariant>> m_queued;
    std::map<QString, QVariant> m_standing;
    bool m_bInstalled = false;
};
