// What the verdict widget says once the platform took a verdict.
export interface FeedbackAnswer {
  learned?: boolean;
  calls_judged?: boolean;
}

export function verdictThanks(answer: FeedbackAnswer): string {
  if (answer.learned) return "Thank you: it will use what you said next time.";
  if (answer.calls_judged) return "Thank you: noted against the model that did it.";
  return "Thank you: noted.";
}

export const NOTE_MIN = 3;
