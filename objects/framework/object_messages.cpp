#include "objects/framework/object_messages.h"

#include "interfaces/net.h"
#include "objects/framework/object_library.h"

void SendObjectMessage(int objectId, int type, const uint8_t* payload, int size) {
    if (g_ObjectLibrary.net) g_ObjectLibrary.net->netSendObjectMessage(objectId, type, size, payload);
}

NetObjectRef ObjectReferenceOf(int objectId) {
    NetObjectRef reference = {0, -1};
    if (g_ObjectLibrary.net && objectId != -1) g_ObjectLibrary.net->netGetObjectOwner(objectId, &reference);
    return reference;
}

int LocalObjectOf(const NetObjectRef& reference) {
    return g_ObjectLibrary.net ? g_ObjectLibrary.net->netFindLocalObject(&reference) : -1;
}
