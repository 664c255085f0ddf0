// The catalogue object: kinds, things, saved views, actions, work cases and home.
import type { Body } from "./client";
import { query, seg } from "./paths";
import { create, read, remove, replace } from "./request";

export interface RowsQuery {
  kind: string;
  q?: string;
  /** Filters, each "attribute:op:value". */
  f?: string[];
  sort?: string;
  dir?: "asc" | "desc";
  page: number;
  size: number;
}

export interface WorkCasesQuery {
  state: string;
  page: number;
  size: number;
  q?: string;
  opened_by?: string;
}

export const catalogueApi = {
  catalog: <T = unknown>(signal?: AbortSignal) => read<T>("/catalog", signal),
  rows: <T = unknown>(rows: RowsQuery, signal?: AbortSignal) =>
    read<T>(
      `/things${query({ kind: rows.kind, q: rows.q, f: rows.f, sort: rows.sort, dir: rows.dir, page: rows.page, size: rows.size })}`,
      signal,
    ),
  thing: <T = unknown>(thing: string, signal?: AbortSignal) => read<T>(`/things/${seg(thing)}`, signal),
  askAboutThing: <T = unknown>(thing: string, body: Body = {}) => create<T>(`/work/things/${seg(thing)}`, body),
  views: <T = unknown>(signal?: AbortSignal) => read<T>("/views", signal),
  saveView: <T = unknown>(body: Body) => create<T>("/views", body),
  removeView: <T = unknown>(view: string) => remove<T>(`/views/${seg(view)}`),
  actions: <T = unknown>(kind: string, signal?: AbortSignal) => read<T>(`/kinds/${seg(kind)}/actions`, signal),
  act: <T = unknown>(body: Body) => create<T>("/act", body),
  preview: <T = unknown>(body: Body) => create<T>("/act/preview", body),
  workCases: <T = unknown>(cases: WorkCasesQuery, signal?: AbortSignal) =>
    read<T>(`/work/cases${query({ ...cases })}`, signal),
  openCase: <T = unknown>(row: string, body: Body = {}) => create<T>(`/work/cases/${seg(row)}`, body),
  workItem: <T = unknown>(item: string, signal?: AbortSignal) => read<T>(`/work/item/${seg(item)}`, signal),
  answerWorkItem: <T = unknown>(item: string, body: Body) => create<T>(`/work/item/${seg(item)}/answer`, body),
  closeWorkItem: <T = unknown>(item: string, body: Body = {}) => create<T>(`/work/item/${seg(item)}/close`, body),
  home: <T = unknown>(signal?: AbortSignal) => read<T>("/home", signal),
  setHome: <T = unknown>(body: Body) => replace<T>("/home", body),
  resetHome: <T = unknown>() => remove<T>("/home"),
};
