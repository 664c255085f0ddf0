// The main client object: one method per platform route the screens call,
// grouped by area.
import type { Account, AuthConfig, Session } from "../types/session";
import { chatStream } from "./answerStream";
import { download, importFile, reviewFileName, serviceReportFileName, upload, wordFileName } from "./files";
import { query, seg } from "./paths";
import { create, createIgnoringAnswer, read, replace } from "./request";

export type Body = Record<string, unknown>;

export interface ChallengeOptions {
  challenge_id: string;
  options: Record<string, unknown>;
}

export const api = {
  // health and console
  health: (signal?: AbortSignal) => read<{ status: string; [field: string]: unknown }>("/health", signal),
  overview: <T = unknown>(signal?: AbortSignal) => read<T>("/console/overview", signal),
  network: <T = unknown>(signal?: AbortSignal) => read<T>("/console/network", signal),
  search: <T = unknown>(text: string, signal?: AbortSignal) => read<T>(`/console/search${query({ q: text })}`, signal),
  settings: <T = unknown>(signal?: AbortSignal) => read<T>("/console/settings", signal),
  changeSetting: <T = unknown>(body: Body) => create<T>("/console/settings", body),
  cases: <T = unknown>(signal?: AbortSignal) => read<T>("/console/cases?hours=72", signal),
  casesFor: <T = unknown>(name: string, signal?: AbortSignal) =>
    read<T>(`/console/cases${query({ hours: 72, by: name })}`, signal),
  case: <T = unknown>(id: string, signal?: AbortSignal) => read<T>(`/console/cases/${seg(id)}`, signal),
  modelCalls: <T = unknown>(id: string, signal?: AbortSignal) => read<T>(`/console/cases/${seg(id)}/model-calls`, signal),
  review: <T = unknown>(id: string, signal?: AbortSignal) => read<T>(`/console/cases/${seg(id)}/review`, signal),
  writeReview: <T = unknown>(id: string, signal?: AbortSignal) =>
    read<T>(`/console/cases/${seg(id)}/review?write=true`, signal),
  downloadReview: (id: string, extension: "pdf" | "md") =>
    download(`/console/cases/${seg(id)}/review.${extension}`, reviewFileName(id, extension)),
  caseSpace: <T = unknown>(id: string, signal?: AbortSignal) => read<T>(`/console/cases/${seg(id)}/space`, signal),
  approveDraft: <T = unknown>(draft: string, body: Body = {}) => create<T>(`/console/drafts/${seg(draft)}/approve`, body),
  simulator: <T = unknown>(signal?: AbortSignal) => read<T>("/console/simulator", signal),
  simFault: <T = unknown>(body: Body) => create<T>("/console/simulator/faults", body),
  simClear: <T = unknown>(fault: string) => create<T>(`/console/simulator/faults/${seg(fault)}/clear`, {}),
  simReset: <T = unknown>() => create<T>("/console/simulator/reset", {}),
  simScenario: <T = unknown>(scenario: string, body: Body = {}) =>
    create<T>(`/console/simulator/scenarios/${seg(scenario)}/start`, body),
  slaReport: <T = unknown>(days: number, customer?: string, signal?: AbortSignal) =>
    read<T>(`/console/sla${query({ days, customer })}`, signal),
  downloadServiceReport: (days: number, extension: "pdf" | "md", customer?: string) =>
    download(`/console/sla.${extension}${query({ days, customer })}`, serviceReportFileName(days, extension)),

  // organisation
  lens: <T = unknown>(name: string, signal?: AbortSignal) => read<T>(`/org/lens${query({ by: name })}`, signal),
  setLens: <T = unknown>(body: Body) => create<T>("/org/lens", body),
  resetLens: <T = unknown>(name: string) => create<T>(`/org/lens/reset${query({ by: name })}`, {}),
  orgMe: <T = unknown>(signal?: AbortSignal) => read<T>("/org/me", signal),
  orgModels: <T = unknown>(signal?: AbortSignal) => read<T>("/org/models", signal),
  setOrgModels: <T = unknown>(body: Body) => create<T>("/org/models", body),
  readNotifications: <T = unknown>(body: Body = {}) => create<T>("/org/notifications/read", body),
  setRole: <T = unknown>(body: Body) => create<T>("/org/people", body),
  policy: <T = unknown>(signal?: AbortSignal) => read<T>("/org/policy", signal),
  questions: <T = unknown>(signal?: AbortSignal) => read<T>("/org/questions", signal),
  answerQuestion: <T = unknown>(question: string, body: Body) =>
    create<T>(`/org/questions/${seg(question)}/answer`, body),
  rules: <T = unknown>(signal?: AbortSignal) => read<T>("/org/rules", signal),
  setRules: <T = unknown>(body: Body) => create<T>("/org/rules", body),
  myWatches: <T = unknown>(signal?: AbortSignal) => read<T>("/org/watches", signal),
  stopWatch: <T = unknown>(watch: string) => create<T>(`/org/watches/${seg(watch)}/stop`, {}),

  // partner customers
  partnerCustomers: <T = unknown>(signal?: AbortSignal) => read<T>("/partner/customers", signal),
  enterCustomer: <T = unknown>(customer: string, why: string) => create<T>(`/partner/customers/${seg(customer)}/enter`, { why }),
  leaveCustomer: <T = unknown>() => create<T>("/partner/leave", {}),

  // sources and adapters
  sources: <T = unknown>(signal?: AbortSignal) => read<T>("/sources", signal),
  attachSource: <T = unknown>(body: Body) => create<T>("/sources", body),
  sourceKinds: <T = unknown>(signal?: AbortSignal) => read<T>("/sources/kinds", signal),
  reach: <T = unknown>(signal?: AbortSignal) => read<T>("/sources/reach", signal),
  detachSource: <T = unknown>(source: string, why: string, attachAgain = false) =>
    create<T>(`/sources/${seg(source)}/${attachAgain ? "attach-again" : "detach"}`, { why }),
  importPreview: <T = unknown>(source: string, file: File, kind: string) =>
    importFile<T>(source, "import/preview", file, kind),
  importFile: <T = unknown>(source: string, file: File, kind: string, columns: unknown, why: string, wholeList: boolean) =>
    importFile<T>(
      source,
      "import",
      file,
      kind,
      { "X-Columns": encodeURIComponent(JSON.stringify(columns)), "X-Why": encodeURIComponent(why) },
      `&whole_list=${wholeList}`,
    ),
  definitions: <T = unknown>(signal?: AbortSignal) => read<T>("/adapters", signal),
  proposeDefinition: <T = unknown>(body: Body) => create<T>("/adapters", body),
  checkDefinition: <T = unknown>(body: Body) => create<T>("/adapters/check", body),
  draftDefinition: <T = unknown>(body: Body) => create<T>("/adapters/draft", body),
  trialSource: <T = unknown>(source: string, body: Body = {}) => create<T>(`/adapters/sources/${seg(source)}/trial`, body),
  connectTool: <T = unknown>(adapter: string, body: Body = {}) => create<T>(`/adapters/${seg(adapter)}/connect`, body),
  definitionVersion: <T = unknown>(adapter: string, version: string | number, signal?: AbortSignal) =>
    read<T>(`/adapters/${seg(adapter)}/versions/${seg(version)}`, signal),
  decideDefinition: <T = unknown>(adapter: string, version: string | number, decision: string, body: Body = {}) =>
    create<T>(`/adapters/${seg(adapter)}/versions/${seg(version)}/${seg(decision)}`, body),

  // connectors
  connectMcp: <T = unknown>(body: Body) => create<T>("/connectors/mcp", body),
  refreshMcp: <T = unknown>(connector: string) => create<T>(`/connectors/mcp/${seg(connector)}/refresh`, {}),
  suggestMcp: <T = unknown>(connector: string, body: Body = {}) => create<T>(`/connectors/mcp/${seg(connector)}/suggest`, body),
  mcpTools: <T = unknown>(connector: string, signal?: AbortSignal) =>
    read<T>(`/connectors/mcp/${seg(connector)}/tools`, signal),
  classMcp: <T = unknown>(connector: string, tool: string, body: Body) =>
    create<T>(`/connectors/mcp/${seg(connector)}/tools/${seg(tool)}/class`, body),
  allowMcpMap: <T = unknown>(connector: string, tool: string, body: Body = {}) =>
    create<T>(`/connectors/mcp/${seg(connector)}/tools/${seg(tool)}/map/allow`, body),
  draftMcpMap: <T = unknown>(connector: string, tool: string, body: Body = {}) =>
    create<T>(`/connectors/mcp/${seg(connector)}/tools/${seg(tool)}/map/draft`, body),
  setMcpWrites: <T = unknown>(connector: string, body: Body) => create<T>(`/connectors/mcp/${seg(connector)}/writes`, body),
  tools: <T = unknown>(signal?: AbortSignal) => read<T>("/tools", signal),

  // knowledge
  entity: <T = unknown>(entity: string, signal?: AbortSignal) => read<T>(`/knowledge/entities/${seg(entity)}`, signal),
  graph: <T = unknown>(entity: string, depth = 2, limit = 150, signal?: AbortSignal) =>
    read<T>(`/graph/${seg(entity)}${query({ depth, limit })}`, signal),
  patterns: <T = unknown>(signal?: AbortSignal) => read<T>("/event-patterns", signal),
  teachPattern: <T = unknown>(pattern: string, body: Body) => create<T>(`/event-patterns/${seg(pattern)}/reading`, body),
  problems: <T = unknown>(signal?: AbortSignal) => read<T>("/problems", signal),
  truths: <T = unknown>(signal?: AbortSignal) => read<T>("/truth", signal),
  stage: <T = unknown>(subject: string, attribute: string, body: Body) =>
    create<T>(`/truth/${seg(subject)}/${seg(attribute)}/stage`, body),

  // cases and changes
  handover: <T = unknown>(signal?: AbortSignal) => read<T>("/handover", signal),
  heldEngagements: <T = unknown>(id: string, signal?: AbortSignal) => read<T>(`/cases/${seg(id)}/engagements`, signal),
  inlayChanges: <T = unknown>(signal?: AbortSignal) => read<T>("/inlay/changes", signal),
  change: <T = unknown>(change: string, signal?: AbortSignal) => read<T>(`/inlay/changes/${seg(change)}`, signal),
  approveChange: <T = unknown>(change: string, body: Body = {}) => create<T>(`/inlay/changes/${seg(change)}/approve`, body),
  closeChange: <T = unknown>(change: string, body: Body = {}) => create<T>(`/inlay/changes/${seg(change)}/close`, body),
  rejectChange: <T = unknown>(change: string, body: Body = {}) => create<T>(`/inlay/changes/${seg(change)}/reject`, body),
  revertChange: <T = unknown>(change: string, body: Body = {}) => create<T>(`/inlay/changes/${seg(change)}/revert`, body),
  inlayCaseChanges: <T = unknown>(id: string, signal?: AbortSignal) =>
    read<T>(`/inlay/changes${query({ case_id: id, full: 1 })}`, signal),
  inlayGaps: <T = unknown>(id: string, signal?: AbortSignal) => read<T>(`/inlay/gaps${query({ case_id: id })}`, signal),
  requestChange: <T = unknown>(body: Body) => create<T>("/inlay/requests", body),
  inlayStatus: <T = unknown>(signal?: AbortSignal) => read<T>("/inlay/status", signal),

  // autonomy
  autonomy: <T = unknown>(signal?: AbortSignal) => read<T>("/autonomy", signal),
  autonomyBackground: <T = unknown>(signal?: AbortSignal) => read<T>("/autonomy/background", signal),
  setCeiling: <T = unknown>(body: Body) => create<T>("/autonomy/ceilings", body),
  feedback: <T = unknown>(body: Body) => create<T>("/autonomy/feedback", body),
  draftOrder: <T = unknown>(body: Body) => create<T>("/autonomy/orders", body),
  decideOrder: <T = unknown>(order: string, decision: string, body: Body = {}) =>
    create<T>(`/autonomy/orders/${seg(order)}/${seg(decision)}`, body),

  // security and cloud
  securityCase: <T = unknown>(id: string, signal?: AbortSignal) => read<T>(`/security/cases/${seg(id)}`, signal),
  containFinding: <T = unknown>(finding: string, body: Body = {}) =>
    create<T>(`/security/findings/${seg(finding)}/contain`, body),
  securityOverview: <T = unknown>(signal?: AbortSignal) => read<T>("/security/overview", signal),
  saveSecuritySettings: <T = unknown>(body: Body) => replace<T>("/security/settings", body),
  addCloudAccount: <T = unknown>(body: Body) => create<T>("/cloud/accounts", body),
  cloudOverview: <T = unknown>(signal?: AbortSignal) => read<T>("/cloud/overview", signal),
  requestCloudChange: <T = unknown>(body: Body) => create<T>("/cloud/requests", body),
  estate: <T = unknown>(signal?: AbortSignal) => read<T>("/estate", signal),
  advisories: <T = unknown>(signal?: AbortSignal) => read<T>("/external/advisories", signal),
  reportExternal: <T = unknown>(body: Body) => create<T>("/external/reports", body),

  // assistant and files
  saveAsWord: (title: string, markdown: string) =>
    download("/tools/word", wordFileName(title), { method: "POST", body: { title, markdown } }),
  upload: <T = unknown>(file: File) => upload<T>(file),
  chat: <T = unknown>(body: Body, signal?: AbortSignal) =>
    create<T>("/assistant/chat", body).then((answer) => {
      signal?.throwIfAborted();
      return answer;
    }),
  chatStream,
  confirm: <T = unknown>(body: Body) => create<T>("/assistant/confirm", body),
  conversations: <T = unknown>(signal?: AbortSignal) => read<T>("/conversations", signal),
  saveConversation: <T = unknown>(body: Body) => create<T>("/conversations", body),
  conversation: <T = unknown>(id: string, signal?: AbortSignal) => read<T>(`/conversations/${seg(id)}`, signal),
  archiveConversation: <T = unknown>(id: string) => create<T>(`/conversations/${seg(id)}/archive`, {}),

  // usage, readiness, first start, portals
  myUsage: <T = unknown>(signal?: AbortSignal) => read<T>("/usage/me", signal),
  orgUsage: <T = unknown>(days: number, signal?: AbortSignal) => read<T>(`/usage${query({ days })}`, signal),
  readiness: <T = unknown>(signal?: AbortSignal) => read<T>("/readiness", signal),
  practise: <T = unknown>(body: Body = {}) => create<T>("/readiness/practice", body),
  readinessSystem: <T = unknown>(signal?: AbortSignal) => read<T>("/readiness/system", signal),
  start: <T = unknown>(signal?: AbortSignal) => read<T>("/start", signal),
  chooseStart: <T = unknown>(body: Body) => create<T>("/start", body),
  applyStart: <T = unknown>(body: Body = {}) => create<T>("/start/apply", body),
  describeStart: <T = unknown>(body: Body) => create<T>("/start/describe", body),
  portals: <T = unknown>(signal?: AbortSignal) => read<T>("/portals", signal),
  decideRecipe: <T = unknown>(portal: string, version: string | number, approve: boolean, body: Body = {}) =>
    create<T>(`/portals/${seg(portal)}/versions/${seg(version)}/${approve ? "approve" : "reject"}`, body),

  // sign-in and accounts
  authConfig: (signal?: AbortSignal) => read<AuthConfig>("/auth/config", signal),
  me: (signal?: AbortSignal) => read<Account>("/auth/me", signal),
  signIn: (body: { username: string; password: string; organisation?: string; surface: string }, signal?: AbortSignal) =>
    create<Session>("/auth/sign-in", body, signal),
  signUp: (body: { email: string; person: string; password: string; email_proof?: string }, signal?: AbortSignal) =>
    createIgnoringAnswer("/auth/sign-up", body, signal),
  setupServer: (body: { code?: string; email: string; person: string; password: string }, signal?: AbortSignal) =>
    createIgnoringAnswer("/auth/setup", body, signal),
  emailStart: (email: string, signal?: AbortSignal) => createIgnoringAnswer("/auth/email/start", { email }, signal),
  emailConfirm: (email: string, code: string, signal?: AbortSignal) =>
    create<{ proof: string }>("/auth/email/confirm", { email, code }, signal),
  passkeySignInOptions: (signal?: AbortSignal) => create<ChallengeOptions>("/auth/passkey/sign-in/options", {}, signal),
  passkeySignIn: (body: { challenge_id: string; credential: unknown; surface: string }, signal?: AbortSignal) =>
    create<Session>("/auth/passkey/sign-in", body, signal),
  passkeySignUpOptions: (body: { person: string; email: string }, signal?: AbortSignal) =>
    create<ChallengeOptions>("/auth/passkey/sign-up/options", body, signal),
  passkeySignUp: (body: Body & { challenge_id: string; credential: unknown; label: string; surface: string }, signal?: AbortSignal) =>
    create<Session>("/auth/passkey/sign-up", body, signal),
  passkeyAddOptions: () => create<ChallengeOptions>("/auth/passkey/add/options", {}),
  passkeyAdd: (body: { challenge_id: string; credential: unknown; label: string }) =>
    createIgnoringAnswer("/auth/passkey/add", body),
  passkeyReauth: (body: { challenge_id: string; credential: unknown }) =>
    createIgnoringAnswer("/auth/passkey/reauth", body),
  reauth: (body: { password: string; code?: string; recovery_code?: string }) => createIgnoringAnswer("/auth/reauth", body),
  signOut: () => createIgnoringAnswer("/auth/sign-out", {}),
  passkeys: <T = unknown>(signal?: AbortSignal) => read<T>("/auth/passkeys", signal),
  removePasskey: <T = unknown>(passkey: string) => create<T>(`/auth/passkeys/${seg(passkey)}/remove`, {}),
  mySessions: <T = unknown>(signal?: AbortSignal) => read<T>("/auth/sessions", signal),
  endSession: <T = unknown>(session: string) => create<T>(`/auth/sessions/${seg(session)}/revoke`, {}),
  changePassword: <T = unknown>(body: Body) => create<T>("/auth/password", body),
  secondFactor: (body: Body) => create<Session>("/auth/mfa", body),
  mfaEnrol: <T = unknown>(body: Body = {}) => create<T>("/auth/mfa/enrol", body),
  mfaConfirm: <T = unknown>(body: Body) => create<T>("/auth/mfa/enrol/confirm", body),
  newRecoveryCodes: <T = unknown>(body: Body = {}) => create<T>("/auth/mfa/recovery-codes", body),
  removeMfa: <T = unknown>(body: Body = {}) => create<T>("/auth/mfa/remove", body),
  recoverStart: <T = unknown>(body: Body) => create<T>("/auth/recover/start", body),
  recoverConfirm: <T = unknown>(body: Body) => create<T>("/auth/recover/confirm", body),
  recoverCancel: <T = unknown>(body: Body) => create<T>("/auth/recover/cancel", body),
  inviteCheck: <T = unknown>(body: Body) => create<T>("/auth/invite/check", body),
  inviteAccept: <T = unknown>(body: Body) => create<T>("/auth/invite/accept", body),
  invitePasskeyOptions: (body: Body) => create<ChallengeOptions>("/auth/invite/passkey/options", body),
  invitePasskey: (body: Body) => create<Session>("/auth/invite/passkey", body),
  invites: <T = unknown>(signal?: AbortSignal) => read<T>("/auth/invites", signal),
  invitePerson: <T = unknown>(body: Body) => create<T>("/auth/invites", body),
  withdrawInvite: <T = unknown>(invite: string) => create<T>(`/auth/invites/${seg(invite)}/withdraw`, {}),
  accounts: <T = unknown>(signal?: AbortSignal) => read<T>("/auth/accounts", signal),
  addAccount: <T = unknown>(body: Body) => create<T>("/auth/accounts", body),
  accountAct: <T = unknown>(username: string, action: string, body: Body = {}) =>
    create<T>(`/auth/accounts/${seg(username)}/${seg(action)}`, body),
  aiConnections: <T = unknown>(signal?: AbortSignal) => read<T>("/auth/ai-connections", signal),
  connectAi: <T = unknown>(body: Body) => create<T>("/auth/ai-connections", body),
  aiRequest: <T = unknown>(request: string, signal?: AbortSignal) =>
    read<T>(`/auth/ai-connections/requests/${seg(request)}`, signal),
  decideAiRequest: <T = unknown>(request: string, body: Body) =>
    create<T>(`/auth/ai-connections/requests/${seg(request)}`, body),
  audit: <T = unknown>(signal?: AbortSignal) => read<T>("/auth/audit", signal),
};
