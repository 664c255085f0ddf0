// The store object: tools, research, room and storage, and their requests.
import type { Body } from "./client";
import { seg } from "./paths";
import { create, read } from "./request";

export const storeApi = {
  view: <T = unknown>(signal?: AbortSignal) => read<T>("/store", signal),
  ask: <T = unknown>(body: Body) => create<T>("/store/requests", body),
  decide: <T = unknown>(request: string, body: Body) => create<T>(`/store/requests/${seg(request)}/decide`, body),
  research: <T = unknown>(body: Body) => create<T>("/store/research", body),
  room: <T = unknown>(body: Body) => create<T>("/store/room", body),
  allocate: <T = unknown>(body: Body) => create<T>("/store/storage", body),
  askStorage: <T = unknown>(body: Body) => create<T>("/store/storage/requests", body),
  decideStorage: <T = unknown>(request: string, body: Body) =>
    create<T>(`/store/storage/requests/${seg(request)}/decide`, body),
  draftTool: <T = unknown>(body: Body) => create<T>("/store/tools/draft", body),
  decideTool: <T = unknown>(tool: string, body: Body) => create<T>(`/store/tools/${seg(tool)}/decide`, body),
  removeTool: <T = unknown>(tool: string, why: string) => create<T>(`/store/tools/${seg(tool)}/remove`, { why }),
  tryTool: <T = unknown>(tool: string, body: Body = {}) => create<T>(`/store/tools/${seg(tool)}/try`, body),
};
