// "While you are here, the platform asks you": the questions of the last answer.
import { useState } from "react";
import { api } from "../../shared/api/client";
import { ErrorNotice } from "../../shared/widgets/ErrorNotice";
import { dropQuestion } from "./conversationStore";
import type { Question } from "./types";

function QuestionItem({ question }: { question: Question }) {
  const [saying, setSaying] = useState(false);
  const [value, setValue] = useState("");
  const [failure, setFailure] = useState<unknown>(null);
  const answer = async (verdict: "yes" | "no") => {
    setFailure(null);
    try {
      await api.answerQuestion(question.id, { verdict, ...(value.trim() ? { value: value.trim() } : {}) });
      dropQuestion(question.id);
    } catch (error) {
      setFailure(error);
    }
  };
  return (
    <li>
      <p>{question.says}</p>
      <p className="assistant-muted">
        Asked because {question.why_asked}
        {question.case_id && (
          <>
            {" "}
            <a href={`#/case/${encodeURIComponent(question.case_id)}`}>the incident</a>
          </>
        )}
      </p>
      {saying ? (
        <>
          <label>
            The right {question.attribute?.replace(/_/g, " ") ?? "value"} (optional)
            <input value={value} onChange={(e) => setValue(e.target.value)} />
          </label>
          <button type="button" onClick={() => void answer("no")}>
            Send “no”
          </button>
        </>
      ) : (
        <div className="assistant-buttons">
          <button type="button" onClick={() => void answer("yes")}>
            Yes, that is right
          </button>
          <button type="button" onClick={() => (question.kind === "record" ? setSaying(true) : void answer("no"))}>
            No
          </button>
        </div>
      )}
      {failure !== null && <ErrorNotice error={failure} />}
    </li>
  );
}

export function Questions({ asking }: { asking: Question[] }) {
  if (asking.length === 0) return null;
  return (
    <section className="assistant-questions" aria-label="While you are here, the platform asks you">
      <h3>While you are here, the platform asks you</h3>
      <ul>{asking.map((q) => <QuestionItem key={q.id} question={q} />)}</ul>
    </section>
  );
}
