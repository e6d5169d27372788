#include "JoinableThread.h"

#include <system_error>

JoinableThread::JoinableThread(std::function<void()> body) : FBody(std::move(body))
{
    if (const int error = pthread_create(&FHandle, nullptr, &JoinableThread::Run, this))
        throw std::system_error(error, std::generic_category(), "pthread_create");
}

JoinableThread::~JoinableThread()
{
    if (!FJoined)
        pthread_join(FHandle, nullptr);
}

bool JoinableThread::TryJoin()
{
    if (!FJoined)
        FJoined = pthread_tryjoin_np(FHandle, nullptr) == 0;
    return FJoined;
}

void *JoinableThread::Run(void *self)
{
    static_cast<JoinableThread *>(self)->FBody();
    return nullptr;
}
