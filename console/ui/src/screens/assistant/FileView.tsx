// Opens a file of the conversation: a picture from its blob, text as preformatted text, a PDF
// in the viewer. Only files of this server are opened, through the authorised file blob.
import { lazy, Suspense, useEffect, useState } from "react";
import { rawRequest } from "../../shared/api/request";
import { withOperatorQuery } from "../../shared/api/attribution";
import { errorFromResponse } from "../../shared/api/errorMapping";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { LoadingLine } from "../../shared/widgets/LoadingLine";
import { Modal } from "../../shared/widgets/Modal";

const PdfViewer = lazy(() => import("./pdfViewer"));

/** The server path of a file, or null for anything not on this server. */
export function serverFilePath(idOrUrl: string): string | null {
  if (/^[0-9a-f-]{36}$/i.test(idOrUrl)) return `/files/${idOrUrl}`;
  const match = /^\/(?:api\/)?files\/([0-9a-f-]{36})$/i.exec(idOrUrl);
  return match ? `/files/${match[1]}` : null;
}

type Loaded = { kind: "image"; url: string } | { kind: "text"; text: string } | { kind: "pdf"; data: Uint8Array };

export function FileView({ source, name, onClose }: { source: string; name: string; onClose: () => void }) {
  const [loaded, setLoaded] = useState<Loaded | null>(null);
  const [failure, setFailure] = useState<unknown>(null);
  const path = serverFilePath(source);

  useEffect(() => {
    if (!path) return undefined;
    const controller = new AbortController();
    let url: string | null = null;
    (async () => {
      const response = await rawRequest(withOperatorQuery(path), { method: "GET", signal: controller.signal });
      if (!response.ok) throw await errorFromResponse(response);
      const type = response.headers.get("content-type") ?? "";
      const blob = await response.blob();
      if (controller.signal.aborted) return;
      if (type.startsWith("image/")) {
        url = URL.createObjectURL(blob);
        setLoaded({ kind: "image", url });
      } else if (type.startsWith("application/pdf")) setLoaded({ kind: "pdf", data: new Uint8Array(await blob.arrayBuffer()) });
      else setLoaded({ kind: "text", text: await blob.text() });
    })().catch((error: unknown) => !controller.signal.aborted && setFailure(error));
    return () => {
      controller.abort();
      if (url) URL.revokeObjectURL(url);
    };
  }, [path]);

  return (
    <Modal open onClose={onClose} title={name} description="A file of this conversation.">
      <div className="assistant-file-view">
        {!path && <p role="alert">Only files kept on this server are opened here.</p>}
        {failure !== null && <ErrorNotice error={failure} />}
        {path && !loaded && failure === null && <LoadingLine />}
        {loaded?.kind === "image" && <img src={loaded.url} alt={name} />}
        {loaded?.kind === "text" && <pre>{loaded.text}</pre>}
        {loaded?.kind === "pdf" && (
          <Suspense fallback={<LoadingLine />}>
            <PdfViewer data={loaded.data} name={name} />
          </Suspense>
        )}
      </div>
    </Modal>
  );
}
