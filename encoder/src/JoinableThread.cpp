/*
 * Runs a stored callable on a pthread; joined_ ensures the handle is joined only once.
 */
#include "JoinableThread.h"

#include <system_error>

JoinableThread::JoinableThread(std::function<void()> body) : body_(std::move(body))
{
    // Started only after the members are initialised, since the new thread may call body_ before
    // this constructor returns.
    if (const int error = pthread_create(&handle_, nullptr, &JoinableThread::run, this))
        throw std::system_error(error, std::generic_category(), "pthread_create");
}

JoinableThread::~JoinableThread()
{
    if (!joined_)
        pthread_join(handle_, nullptr);
}

bool JoinableThread::tryJoin()
{
    if (!joined_)
        joined_ = pthread_tryjoin_np(handle_, nullptr) == 0;
    return joined_;
}

void *JoinableThread::run(void *self)
{
    static_cast<JoinableThread *>(self)->body_();
    return nullptr;
}
