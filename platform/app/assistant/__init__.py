"""The platform's assistant: grounding in the world, the scripted answers, what it proposes."""
